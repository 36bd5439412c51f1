// SPDX-License-Identifier: MIT
#include "widgets/RowIdData.h"

#include <QByteArray>

namespace widgets {

// A number becomes its decimal text and a text id is decoded from UTF-8; the empty alternative
// gives empty text.
QString rowIdText(const base::RowId& id)
{
    if (const auto* number = std::get_if<std::int64_t>(&id))
        return QString::number(*number);
    if (const auto* text = std::get_if<std::string>(&id))
        return QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
    return QString();
}

QVariant rowIdData(const base::RowId& id)
{
    if (const auto* number = std::get_if<std::int64_t>(&id))
        return QVariant::fromValue<qlonglong>(*number);
    // Held as a QByteArray rather than a QString, so the id comes back byte for byte even if it is
    // not valid UTF-8.
    if (const auto* text = std::get_if<std::string>(&id))
        return QVariant::fromValue(QByteArray(text->data(), static_cast<qsizetype>(text->size())));
    return QVariant();
}

base::RowId rowIdFrom(const QVariant& data)
{
    // Dispatches on the stored type and does not convert, so a text id can never turn into a
    // number. An invalid QVariant, or any other type, gives the empty alternative.
    switch (data.typeId()) {
    case QMetaType::LongLong:
        return static_cast<std::int64_t>(data.toLongLong());
    case QMetaType::QByteArray: {
        const QByteArray bytes = data.toByteArray();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    default:
        return std::monostate{};
    }
}

} // namespace widgets

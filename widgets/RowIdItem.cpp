// SPDX-License-Identifier: MIT
#include "widgets/RowIdItem.h"

#include <QByteArray>
#include <QTreeWidgetItem>
#include <QVariant>

namespace widgets {
namespace {

constexpr int kIdRole = Qt::UserRole;

} // namespace

// Uses the same encoding as rowIdData: the display text in the column, and the exact id in its
// data under Qt::UserRole.
void setRowId(QTreeWidgetItem* row, int column, const base::RowId& id)
{
    if (const auto* number = std::get_if<std::int64_t>(&id)) {
        row->setText(column, QString::number(*number));
        row->setData(column, kIdRole, QVariant::fromValue<qlonglong>(*number));
    } else if (const auto* text = std::get_if<std::string>(&id)) {
        const QByteArray bytes(text->data(), static_cast<qsizetype>(text->size()));
        row->setText(column, QString::fromUtf8(bytes));
        row->setData(column, kIdRole, QVariant::fromValue(bytes));
    } else {
        // The empty alternative clears both the text and the data, so a reused row keeps no
        // earlier id.
        row->setText(column, QString());
        row->setData(column, kIdRole, QVariant());
    }
}

// The inverse of setRowId. It reads the data and never the text, and any type other than LongLong
// or QByteArray yields the empty alternative.
base::RowId rowIdOf(const QTreeWidgetItem* row, int column)
{
    const QVariant value = row->data(column, kIdRole);
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return static_cast<std::int64_t>(value.toLongLong());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    default:
        return std::monostate{};
    }
}

} // namespace widgets

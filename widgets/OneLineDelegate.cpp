// SPDX-License-Identifier: MIT
#include "widgets/OneLineDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace widgets {
namespace {

// More cells than any list shows at once by far; past it the cache starts again.
constexpr qsizetype kMaxCached = 20'000;
// No column is wide enough to show more characters than this on one line; a longer line is
// cut before it is measured, so that a huge one-line text costs no more than a short one.
constexpr qsizetype kMaxLine = 2'000;

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The first line, "…" after it when more follows.
QString firstLine(const QString& text)
{
    const qsizetype length = std::min(text.size(), kMaxLine);
    for (qsizetype i = 0; i < length; ++i) {
        if (isLineEnd(text.at(i)))
            return text.left(i) + QChar(0x2026);
    }
    return length < text.size() ? text.left(length) + QChar(0x2026) : text;
}

} // namespace

OneLineDelegate::OneLineDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

const OneLineDelegate::Shaped& OneLineDelegate::shaped(const QModelIndex& index,
                                                       const QString& source, const QFont& font,
                                                       int width, Qt::TextElideMode elide) const
{
    const std::pair<quintptr, int> key{index.internalId(), index.column()};
    auto found = m_cache.find(key);
    if (found != m_cache.end() && found->width == width && found->elide == elide &&
        found->source == source && found->font == font)
        return *found;
    if (found == m_cache.end()) {
        if (m_cache.size() >= kMaxCached)
            m_cache.clear();
        found = m_cache.insert(key, Shaped{});
    }
    Shaped& entry = *found;
    entry.source = source;
    entry.font = font;
    entry.width = width;
    entry.elide = elide;
    entry.text = QStaticText(QFontMetrics(font).elidedText(firstLine(source), elide, width));
    entry.text.setTextFormat(Qt::PlainText);
    entry.text.prepare(QTransform(), font);
    return entry;
}

QSize OneLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.text = firstLine(cell.text);
    const QWidget* widget = cell.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), widget);
}

void OneLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const bool plain = !(cell.features & (QStyleOptionViewItem::HasCheckIndicator |
                                          QStyleOptionViewItem::HasDecoration));
    if (!plain) {
        // A cell with a check box or an icon: the style lays it out and draws it whole.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = cell.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QString source = cell.text;
    // The style draws the background, selection and focus; the text is drawn here. Without
    // its text, so that the style does not shape it.
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    if (source.isEmpty())
        return;
    // The same margin the style leaves on both sides of a cell's text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textArea = cell.rect.adjusted(margin, 0, -margin, 0);
    if (textArea.width() <= 0)
        return;
    const Shaped& entry = shaped(index, source, cell.font, textArea.width(), cell.textElideMode);
    const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (cell.state & QStyle::State_Active) ? QPalette::Normal
                                                                             : QPalette::Inactive;
    painter->save();
    painter->setPen(cell.palette.color(
        group, (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(cell.font);
    painter->setClipRect(textArea, Qt::IntersectClip);
    const QRect placed = QStyle::alignedRect(cell.direction, cell.displayAlignment,
                                             entry.text.size().toSize(), textArea);
    painter->drawStaticText(placed.topLeft(), entry.text);
    painter->restore();
}

} // namespace widgets

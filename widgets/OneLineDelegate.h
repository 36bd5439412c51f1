// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>
#include <QStyledItemDelegate>

#include <utility>

namespace widgets {

// Draws every cell of a report list on one line: the text's first line, cut with "…" to the
// column's width (and followed by "…" when more lines come). Shaping a cell's text is most of
// what painting a list costs, and a filtered list repaints all its rows on every key; so each
// cell's cut text is shaped once and kept, shaped again only when its text, font or width
// changes.
class OneLineDelegate : public QStyledItemDelegate
{
public:
    explicit OneLineDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // One line high, as wide as the first line.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Shaped
    {
        QString source;
        QFont font;
        int width = 0;
        Qt::TextElideMode elide = Qt::ElideRight;
        QStaticText text;
    };

    const Shaped& shaped(const QModelIndex& index, const QString& source, const QFont& font,
                         int width, Qt::TextElideMode elide) const;

    // By the row's internal id (a tree item's pointer, a flat model's record) and the column;
    // an entry whose source text differs is stale and shaped again.
    mutable QHash<std::pair<quintptr, int>, Shaped> m_cache;
};

} // namespace widgets

// SPDX-License-Identifier: MIT
// Reading a report list as a user sees it: the rows its model shows, in order.
#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QString>

#include <string>
#include <vector>

namespace testsupport {

inline int rowCount(const QAbstractItemView* list)
{
    return list->model()->rowCount();
}

inline QString textAt(const QAbstractItemView* list, int row, int column)
{
    return list->model()->index(row, column).data().toString();
}

// One column's texts, row by row as shown.
inline std::vector<std::string> columnTexts(const QAbstractItemView* list, int column)
{
    std::vector<std::string> texts;
    for (int row = 0; row < rowCount(list); ++row)
        texts.push_back(textAt(list, row, column).toStdString());
    return texts;
}

// The rows whose column shows exactly text, in the column.
inline std::vector<QModelIndex> rowsShowing(const QAbstractItemView* list, int column,
                                            const QString& text)
{
    std::vector<QModelIndex> rows;
    for (int row = 0; row < rowCount(list); ++row) {
        const QModelIndex index = list->model()->index(row, column);
        if (index.data().toString() == text)
            rows.push_back(index);
    }
    return rows;
}

// The current row's text in column; empty when no row is current.
inline QString currentText(const QAbstractItemView* list, int column)
{
    const QModelIndex current = list->currentIndex();
    return current.isValid() ? current.siblingAtColumn(column).data().toString() : QString();
}

} // namespace testsupport

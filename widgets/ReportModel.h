// SPDX-License-Identifier: MIT
#pragma once

#include "base/RowId.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace widgets {

// The rows of a report list, flat: a vector of records, each holding its columns' texts and its
// record's id, and no object per row. A filter keeps the records whose search text holds it, in
// the records' order, as a vector of record numbers; the view is given only those rows, so it
// lays out the matches alone, however many records there are.
//
// A row's index carries its record number (internalId), which stays the record's while the
// filter changes; the view's current row and selection follow their records through a filter
// change or a sort, and drop out when their record is filtered out.
class ReportModel : public QAbstractTableModel
{
public:
    struct Row
    {
        // One text per column; the id column's text comes from id.
        std::vector<QString> cells;
        base::RowId id;
    };
    // A record's text that the filter searches.
    using SearchText = std::function<QString(const Row& row)>;
    using ToolTip = std::function<QString(const Row& row, int column)>;
    // What a record is sorted by in a column: a view that stays valid while the records are
    // sorted, or nothing for the column's own text.
    using SortKey = std::function<std::optional<std::string_view>(const Row& row, int column)>;

    ReportModel(const QStringList& columns, QObject* parent);

    // The column that shows each record's id; its Qt::UserRole data is the id itself, exactly as
    // the data file holds it (see rowIdData). Every other column's Qt::UserRole data is the
    // record's place in the whole list, unfiltered, renumbered by every sort.
    void setIdColumn(int column);
    // By default a record's cells are searched, joined by line breaks.
    void setSearchText(SearchText searchText);
    void setToolTip(ToolTip toolTip);

    // Replaces every record; the filter is applied to them at once.
    void setRows(std::vector<Row> rows);
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    const Row& record(int number) const { return m_rows[static_cast<std::size_t>(number)]; }
    // The record a row shows; -1 for an invalid index.
    static int recordOf(const QModelIndex& index);
    // The record's row in the given column, invalid when the filter hides it.
    QModelIndex indexOfRecord(int number, int column = 0) const;
    const Row* rowAt(const QModelIndex& index) const;

    // Shows only the records whose search text holds text, case-insensitive; empty shows all.
    void setFilter(const QString& text);
    // Sorts the records by column, ascending, byte by byte in their UTF-8 form (so "C++" before
    // "Java", "Abc" before "abc", "10" before "9"); equal records keep their order.
    void sort(int column, const SortKey& key = {});

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString cellText(const Row& row, int column) const;
    bool holds(std::size_t record, const std::string& folded) const;
    void fold();
    void matchAll(const std::string& filter);
    // Runs change, then rebuilds the rows shown from the records' matches, all within one
    // layout change that carries the view's persistent indexes (current row, selection) over
    // to their records' new rows. change returns, after a sort, each record's new number by
    // its old one; nothing when the numbers stay.
    void relayout(const std::function<std::vector<int>()>& change);
    void rebuildShown();

    QStringList m_columns;
    int m_idColumn = -1;
    SearchText m_searchText;
    ToolTip m_toolTip;
    std::vector<Row> m_rows;
    // Per record: its search text folded, in UTF-8, and whether it holds the filter.
    std::vector<std::string> m_folded;
    std::vector<char> m_match;
    std::string m_filter;
    // The records shown, in order; and each record's row, -1 when hidden.
    std::vector<int> m_shown;
    std::vector<int> m_rowOf;
};

} // namespace widgets

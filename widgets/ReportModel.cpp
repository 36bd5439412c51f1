// SPDX-License-Identifier: MIT
#include "widgets/ReportModel.h"

#include "widgets/RowIdData.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace widgets {
namespace {

// Folded texts are searched in their UTF-8 form: a byte search finds a whole-character match
// only (UTF-8 never starts a character inside another) and runs on the C library's memchr.
// The sharp s is folded to "ss" as well (toCaseFolded keeps it one letter, and takes the
// capital one to it), so that "GRÜSSE", "GRÜẞE" and "grüße" all find "Grüße".
std::string folded(const QString& text)
{
    // Folding comes before the replace because it turns the capital sharp s into the small one,
    // which the replace then catches.
    QString folded = text.toCaseFolded();
    folded.replace(QChar(0x00DF), QLatin1String("ss"));
    return folded.toStdString();
}

} // namespace

ReportModel::ReportModel(const QStringList& columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(columns)
{
}

// Read by cellText, so the folded search texts built by setRows use it; set it before the rows.
void ReportModel::setIdColumn(int column)
{
    m_idColumn = column;
}

void ReportModel::setSearchText(SearchText searchText)
{
    // Used only by fold, so it affects records from the next setRows on.
    m_searchText = std::move(searchText);
}

void ReportModel::setToolTip(ToolTip toolTip)
{
    m_toolTip = std::move(toolTip);
}

QString ReportModel::cellText(const Row& row, int column) const
{
    // The id column's text always comes from the id, whatever cells holds at that index.
    if (column == m_idColumn)
        return rowIdText(row.id);
    const auto at = static_cast<std::size_t>(column);
    // A row with fewer cells than columns reads its missing columns as empty.
    return at < row.cells.size() ? row.cells[at] : QString();
}

void ReportModel::setRows(std::vector<Row> rows)
{
    // A reset rather than a layout change: every record is new, so no persistent index can be
    // carried over.
    beginResetModel();
    m_rows = std::move(rows);
    // The order is required: matchAll reads m_folded, and rebuildShown reads m_match. The current
    // filter is kept and applied to the new records.
    fold();
    matchAll(m_filter);
    rebuildShown();
    endResetModel();
}

void ReportModel::fold()
{
    m_folded.clear();
    m_folded.reserve(m_rows.size());
    for (const Row& row : m_rows) {
        // A custom search text replaces the cells entirely; only it is searched.
        if (m_searchText) {
            m_folded.push_back(folded(m_searchText(row)));
            continue;
        }
        // A line break between columns, so that a match never spans two of them.
        QString text;
        for (int column = 0; column < columnCount(); ++column) {
            if (column > 0)
                text += QLatin1Char('\n');
            text += cellText(row, column);
        }
        m_folded.push_back(folded(text));
    }
}

bool ReportModel::holds(std::size_t record, const std::string& filter) const
{
    // An empty filter matches every record.
    return filter.empty() || m_folded[record].find(filter) != std::string::npos;
}

void ReportModel::matchAll(const std::string& filter)
{
    m_match.assign(m_rows.size(), 0);
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        m_match[i] = holds(i, filter);
}

void ReportModel::rebuildShown()
{
    m_shown.clear();
    // With matches {1, 0, 1}, m_shown becomes {0, 2} and m_rowOf {0, -1, 1}.
    m_rowOf.assign(m_rows.size(), -1);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_match[i]) {
            m_rowOf[i] = static_cast<int>(m_shown.size());
            m_shown.push_back(static_cast<int>(i));
        }
    }
}

void ReportModel::setFilter(const QString& text)
{
    std::string filter = folded(text);
    // Compares the folded forms, so typing "ABC" over "abc" causes no layout change.
    if (filter == m_filter)
        return;
    relayout([this, &filter] {
        // A longer filter starting with the old one can only hide more, so only the records
        // shown need a look; a shorter one that the old one started with can only show more,
        // so only the hidden ones do.
        if (filter.starts_with(m_filter)) {
            // From "gr" to "grü": a hidden record lacks "gr", so it cannot hold "grü"; only the
            // shown ones are checked again.
            for (const int record : m_shown)
                m_match[static_cast<std::size_t>(record)] =
                    holds(static_cast<std::size_t>(record), filter);
        } else if (m_filter.starts_with(filter)) {
            // From "grü" to "gr": every shown record already holds "gr"; only the hidden ones may
            // now match.
            for (std::size_t i = 0; i < m_rows.size(); ++i) {
                if (!m_match[i])
                    m_match[i] = holds(i, filter);
            }
        } else {
            matchAll(filter);
        }
        m_filter = std::move(filter);
        // Empty, because filtering keeps every record's number.
        return std::vector<int>();
    });
}

void ReportModel::sort(int column, const SortKey& key)
{
    relayout([this, column, &key] {
        // Each record's key once, not once per comparison; texts converted here live in owned.
        std::vector<std::string> owned;
        // The reserve keeps owned from reallocating. A move on reallocation would leave the views
        // in keyed dangling, short strings included.
        owned.reserve(m_rows.size());
        std::vector<std::pair<std::string_view, int>> keyed;
        keyed.reserve(m_rows.size());
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            // A view returned by key must point at storage that outlives this sort.
            std::optional<std::string_view> view = key ? key(m_rows[i], column) : std::nullopt;
            if (!view)
                view = owned.emplace_back(cellText(m_rows[i], column).toStdString());
            keyed.emplace_back(*view, static_cast<int>(i));
        }
        // stable_sort keeps equal keys in their previous order. string_view compares bytes as
        // unsigned char, so "10" sorts before "9".
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<int> renumbered(m_rows.size());
        std::vector<Row> rows;
        std::vector<std::string> foldedTexts;
        std::vector<char> match;
        rows.reserve(m_rows.size());
        foldedTexts.reserve(m_rows.size());
        match.reserve(m_rows.size());
        // With keys "b", "a", "c" for records 0, 1, 2, keyed becomes (a,1), (b,0), (c,2), and
        // renumbered becomes {1, 0, 2}.
        for (const auto& [sortKey, old] : keyed) {
            const auto at = static_cast<std::size_t>(old);
            renumbered[at] = static_cast<int>(rows.size());
            rows.push_back(std::move(m_rows[at]));
            // The folded texts and matches move with their records, so the filter needs no new
            // search; relayout rebuilds m_shown and m_rowOf from them.
            foldedTexts.push_back(std::move(m_folded[at]));
            match.push_back(m_match[at]);
        }
        m_rows = std::move(rows);
        m_folded = std::move(foldedTexts);
        m_match = std::move(match);
        return renumbered;
    });
}

void ReportModel::relayout(const std::function<std::vector<int>()>& change)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after layoutAboutToBeChanged, when the views have made their current row and selection
    // persistent.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> records;
    records.reserve(static_cast<std::size_t>(before.size()));
    // Each persistent index is mapped to its record number through internalId before the change
    // renumbers anything.
    for (const QModelIndex& index : before)
        records.push_back(recordOf(index));
    const std::vector<int> renumbered = change();
    rebuildShown();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        int record = records[static_cast<std::size_t>(i)];
        // An empty renumbered means that record numbers did not change.
        if (record >= 0 && !renumbered.empty())
            record = renumbered[static_cast<std::size_t>(record)];
        // A record that is now filtered out gets an invalid index, so it leaves the selection and
        // the current row.
        after.push_back(record >= 0 ? indexOfRecord(record, before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ReportModel::recordOf(const QModelIndex& index)
{
    // The internal id is always set to the record number, by index and indexOfRecord.
    return index.isValid() ? static_cast<int>(index.internalId()) : -1;
}

QModelIndex ReportModel::indexOfRecord(int number, int column) const
{
    if (number < 0 || number >= recordCount())
        return {};
    const int row = m_rowOf[static_cast<std::size_t>(number)];
    return row < 0 ? QModelIndex() : createIndex(row, column, static_cast<quintptr>(number));
}

const ReportModel::Row* ReportModel::rowAt(const QModelIndex& index) const
{
    const int number = recordOf(index);
    // Null for an invalid index, or for a number beyond the current records.
    return number >= 0 && number < recordCount() ? &m_rows[static_cast<std::size_t>(number)]
                                                 : nullptr;
}

int ReportModel::rowCount(const QModelIndex& parent) const
{
    // Flat: only the invisible root has rows, one per record shown.
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int ReportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QModelIndex ReportModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    // Stores the record number, not the row, so the index still names its record after a filter
    // change.
    return createIndex(row, column, static_cast<quintptr>(m_shown[static_cast<std::size_t>(row)]));
}

QVariant ReportModel::data(const QModelIndex& index, int role) const
{
    const Row* row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellText(*row, index.column());
    case Qt::ToolTipRole: {
        const QString tip = m_toolTip ? m_toolTip(*row, index.column()) : QString();
        // No variant for an empty tip, so that no tool tip appears.
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    case Qt::UserRole:
        // The id column yields the id itself; every other column yields the record number.
        return index.column() == m_idColumn ? rowIdData(row->id) : QVariant(recordOf(index));
    default:
        return {};
    }
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ReportModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Rows are never editable and never have children.
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

} // namespace widgets

// SPDX-License-Identifier: MIT
#pragma once

#include "base/Status.h"

#include "base/FieldWidth.h"

#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class QIcon;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeView;
class QTreeWidget;
class QWidget;

namespace widgets {

class ReportModel;

// A push button that shows only an icon and says what it does in its tool tip.
QPushButton* iconButton(QWidget* parent, const QIcon& icon, const QString& toolTip,
                        const QString& objectName);

// Keeps a one-line edit within its column's width. Input that would make it longer is
// refused as a whole (a paste is never cut) and the user is told the width at once.
void limitToWidth(QLineEdit* edit, base::FieldWidth width);
// The same for a multi-line edit; a line break counts as one character.
void limitToWidth(QPlainTextEdit* edit, base::FieldWidth width);

// A list in report style, one row per record. Hidden columns carry the row's keys; a click
// on a column header sorts the rows by that column (see sortRows), the keys staying with
// their rows.
QTreeWidget* reportList(QWidget* parent, const QStringList& columns, const QString& objectName);
// The same list over a flat model of its own: a click on a column header sorts the model's
// records by that column (see ReportModel::sort).
QTreeView* reportView(QWidget* parent, ReportModel* model, const QString& objectName);
// What a row is sorted by in a column: a view that stays valid while the rows are sorted, or
// nothing for the column's own text.
using SortKey =
    std::function<std::optional<std::string_view>(const QTreeWidgetItem& row, int column)>;
// Sorts the rows by column, ascending on every call, byte by byte in their UTF-8 form (so
// "C++" before "Java", "Abc" before "abc", "10" before "9"); equal rows keep their order and
// the current row stays current.
void sortRows(QTreeWidget* list, int column, const SortKey& key = {});
// What a click on one of a report list's column headers does from now on, in place of the
// list's own sort by the column's texts.
void onHeaderClick(QTreeView* list, std::function<void(int column)> react);
void hideColumn(QTreeView* list, int column);
// Keeps the visible columns at their shares of the list's width whenever the list is shown or
// resized: in proportion to weights, one per visible column in order (a missing weight
// counts 1), so equal shares when none are given. Call once, when the columns exist.
void shareColumnWidths(QTreeView* list, std::vector<int> weights = {});
// The first selected row that is not hidden, or nullptr.
QTreeWidgetItem* selectedRow(QTreeWidget* list);
// Calls onChosen when a row is double-clicked or Enter is pressed on the row with the focus,
// that row made the current, selected one first. A double-click below the last row, and Enter
// in an empty list, do nothing; Enter never reaches the sheet's buttons.
void onRowChosen(QTreeView* list, std::function<void()> onChosen);

QString fromUtf8(const std::string& text);
// The one way a page tells the user that the data file failed: an error box with what could
// not be done (when given) above the reason, and the same in the log. The program goes on.
// True when status failed.
bool reportFailure(QWidget* parent, const base::Status& status, const QString& what = {});
std::string toUtf8(const QString& text);
std::string plainText(const QPlainTextEdit* edit);

} // namespace widgets

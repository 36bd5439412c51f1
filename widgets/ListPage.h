// SPDX-License-Identifier: MIT
#pragma once

#include "base/RowId.h"
#include "base/Status.h"
#include "widgets/ListFilter.h"
#include "widgets/PropertySheet.h"
#include "widgets/ReportModel.h"

#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class QIcon;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace widgets {

// A page that lists stored records, one row each (a ReportModel's records behind a tree
// view), with its icon buttons in one line beside or below the list. It refills the list each
// time it is shown and gives the list the focus; a click on a column header sorts the rows (see
// ReportModel::sort); a double-click on a row, or Enter on the row with the focus, chooses it;
// cancelling the sheet hands the foreground back to where the hot key came from. Removing a row
// or all rows goes through the store, reports a failure and refills the list from the store.
// Typing while the list has the focus filters its rows (see ListFilter); the filter starts
// empty each time the page is shown and holds across a refill.
class ListPage : public PropertyPage
{
    Q_OBJECT
public:
    enum class Buttons
    {
        Beside,
        Below
    };

    void onSetActive() override;
    // Cancelling the sheet (Escape, close box) hands the foreground back to the window that
    // had it before a hot key opened the sheet; "Close" does not.
    void onCancel() override;
    QWidget* firstFocus() const override;
    void setForegroundRestorer(std::function<void()> restore);

    using Row = ReportModel::Row;

    QTreeView* list() const { return m_list; }
    ReportModel& model() const { return *m_model; }
    QLineEdit* filterField() const { return m_field; }
    ListFilter& filter() const { return *m_filter; }

protected:
    ListPage(const QString& pageName, const QStringList& columns, const QString& listName,
             QWidget* parent);

    // The page's buttons, in the order given, beside or below the list; call once.
    void placeButtons(const std::vector<QPushButton*>& buttons, Buttons where);
    // Clears the list and fills it again from the store.
    void refill();
    // Adds the store's records to rows, in the list's order; a failed status is reported and
    // the list stays empty.
    virtual base::Status fill(std::vector<Row>& rows) = 0;
    // Called once the list holds the rows that fill gave, before a filter picks its match.
    virtual void filled() {}
    // The selected row's record; nullptr when no row is selected.
    const Row* selectedRow() const;
    // The remove and remove-all buttons of a list whose rows keep their record's id: remove
    // takes the selected row's record, removeAll every record once the user has said yes to
    // question.
    void removesById(QPushButton* remove, QPushButton* removeAll,
                     std::function<base::Status(const base::RowId&)> removeOne,
                     const QString& question, std::function<base::Status()> removeEvery);
    // Removes the selected row's record through remove; nothing without a selected row.
    void removeSelected(const std::function<base::Status(const Row&)>& remove);
    // Asks question first; a "Yes" removes every record through removeAll.
    void removeAll(const QString& question, const std::function<base::Status()>& removeAll);
    // Hands the foreground back as a cancel does.
    void restoreForeground();
    // Shows a failed status to the user (and the log); true when it failed.
    bool reportFailure(const base::Status& status);

private:
    ReportModel* m_model = nullptr;
    QTreeView* m_list = nullptr;
    QLineEdit* m_field = nullptr;
    ListFilter* m_filter = nullptr;
    std::function<void()> m_restoreForeground;
};

} // namespace widgets

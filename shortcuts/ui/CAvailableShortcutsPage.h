// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/ListPage.h"

class QPushButton;

namespace shortcuts {

class ShortcutTable;

// "Available shortcuts": the table as a list; removes one or all shortcuts, or puts one's
// text on the clipboard and closes the sheet.
class CAvailableShortcutsPage : public widgets::ListPage
{
    Q_OBJECT
public:
    enum Column
    {
        ShortcutColumn,
        DescriptionColumn,
        TextColumn
    };

    explicit CAvailableShortcutsPage(ShortcutTable& table, QWidget* parent = nullptr);

    void OnRemove();
    void OnRemoveAll();
    void OnInsertText();
    // Sorts by column, as a click on its header does; every row's data (Qt::UserRole) is its
    // place in the whole list, numbered anew by the sort.
    void OnColumnClick(int column);

    QPushButton* removeButton() const { return m_remove; }
    QPushButton* removeAllButton() const { return m_removeAll; }
    QPushButton* insertButton() const { return m_insert; }

private:
    base::Status fill(std::vector<Row>& rows) override;

    ShortcutTable& m_table;
    QPushButton* m_remove = nullptr;
    QPushButton* m_removeAll = nullptr;
    QPushButton* m_insert = nullptr;
};

} // namespace shortcuts

// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/PropertySheet.h"

class QPushButton;
class QTreeWidget;

#include <functional>

namespace shortcuts {

class ShortcutTable;

// "Available shortcuts": the table as a list, refilled each time the page is shown, sorted
// by a click on a column header; removes one or all shortcuts, or puts one's text on the
// clipboard and closes the sheet.
class CAvailableShortcutsPage : public widgets::PropertyPage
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

    // Gives the foreground back to the window the hot key came from.
    void setForegroundRestorer(std::function<void()> restore)
    {
        m_restoreForeground = std::move(restore);
    }

    void onSetActive() override;
    QWidget* firstFocus() const override;
    // Cancelled with Escape or the close box: back to the window the hot key came from.
    void onCancel() override;

    void OnRemove();
    void OnRemoveAll();
    void OnInsertText();
    void OnColumnClick(int column);

    QTreeWidget* list() const { return m_list; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* removeAllButton() const { return m_removeAll; }
    QPushButton* insertButton() const { return m_insert; }

private:
    void fill();
    void restoreForeground();

    ShortcutTable& m_table;
    std::function<void()> m_restoreForeground;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_removeAll = nullptr;
    QPushButton* m_insert = nullptr;
};

} // namespace shortcuts

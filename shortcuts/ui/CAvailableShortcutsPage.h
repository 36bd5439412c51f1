// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/PropertySheet.h"

class QPushButton;
class QTreeWidget;

namespace app {
class CMain;
}

namespace shortcuts {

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

    explicit CAvailableShortcutsPage(app::CMain& main, QWidget* parent = nullptr);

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

    app::CMain& m_main;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_removeAll = nullptr;
    QPushButton* m_insert = nullptr;
};

} // namespace shortcuts

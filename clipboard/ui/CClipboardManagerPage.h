// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/ListPage.h"

#include <cstddef>
#include <vector>

class QPushButton;

namespace clipboard {
class CClipboard;
}

namespace clipboard::ui {

// "Clipboard manager": lists the history, oldest first, and pastes, deletes, loads and
// saves its items. Each row keeps the item's history index as its id, shown in the hidden "ID"
// column, so that a sorted list still acts on the item shown.
class CClipboardManagerPage : public widgets::ListPage
{
    Q_OBJECT
public:
    // A row shows the first line of its item, cut to this many characters.
    static constexpr int kPreviewCharacters = 300;
    // A tool tip shows the whole item up to this many characters.
    static constexpr int kToolTipCharacters = 4000;
    enum Column
    {
        TextColumn = 0,
        IdColumn = 1
    };

    explicit CClipboardManagerPage(CClipboard& history, QWidget* parent = nullptr);

    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* removeAllButton() const { return m_removeAll; }
    QPushButton* insertButton() const { return m_insert; }
    QPushButton* loadButton() const { return m_load; }
    QPushButton* saveButton() const { return m_save; }

    void onSetActive() override;
    void InsertText();
    // Puts the selected item's whole text on the clipboard (Ctrl+C on the list).
    void CopySelected();
    void OnDelete();
    void OnRemoveAll();
    void OnLoad();
    void OnSave();

private:
    base::Status fill(std::vector<Row>& rows) override;
    void filled() override;
    // The history index a row showed when the list was filled; -1 for none.
    static int indexOf(const Row* row);
    // The item's index now: a copy made while the list is open drops the oldest item of a full
    // history and moves every other one down. -1 once the row's item has gone.
    int itemOf(const Row* row) const;

    CClipboard& m_history;
    // Each item's text hash when the list was filled, by its index then.
    std::vector<std::size_t> m_filledHashes;
    QPushButton* m_delete = nullptr;
    QPushButton* m_removeAll = nullptr;
    QPushButton* m_insert = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace clipboard::ui

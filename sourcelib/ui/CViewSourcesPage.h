// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/ListPage.h"

#include <functional>
#include <string>

class QPushButton;

namespace platform {
class Launcher;
}

namespace sourcelib {

class SourceLibStore;

// "Available sources": the catalogue; opens a file or its folder, removes entries.
class CViewSourcesPage : public widgets::ListPage
{
    Q_OBJECT
public:
    using EditorPath = std::function<std::string()>;
    // editorPath is called at each open, not stored as a value.
    CViewSourcesPage(SourceLibStore& store, platform::Launcher& launcher, EditorPath editorPath,
                     QWidget* parent = nullptr);

    // Indexes into each Row's cells. The order must match the titles in the constructor and the
    // cells that fill pushes.
    enum Column
    {
        LanguageColumn,
        CategoryColumn,
        FileNameColumn,
        DescriptionColumn,
        IdColumn,
        PathColumn
    };

    QPushButton* openButton() const { return m_open; }
    QPushButton* exploreButton() const { return m_explore; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* removeAllButton() const { return m_removeAll; }

    // True when the selected file was handed to its editor.
    bool openSelected();
    void exploreSelected();

private:
    // Appends one Row per catalogue entry. If the store fails, that status is returned and no row
    // is added.
    base::Status fill(std::vector<Row>& rows) override;
    // Warns that path could not be opened and gives reason.
    void reportNotStarted(const std::string& path, const std::string& reason);

    SourceLibStore& m_store;
    platform::Launcher& m_launcher;
    // Called by openSelected to get the editor code for openSource.
    EditorPath m_editorPath;
    QPushButton* m_open = nullptr;
    QPushButton* m_explore = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_removeAll = nullptr;
};

} // namespace sourcelib

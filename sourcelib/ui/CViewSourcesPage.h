// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/PropertySheet.h"

#include <functional>
#include <string>

class QPushButton;
class QTreeWidget;

namespace platform {
class Launcher;
}

namespace sourcelib {

class SourceLibStore;

// "Available sources": the catalogue; opens a file or its folder, removes entries.
class CViewSourcesPage : public widgets::PropertyPage
{
    Q_OBJECT
public:
    using EditorPath = std::function<std::string()>;
    CViewSourcesPage(SourceLibStore& store, platform::Launcher& launcher, EditorPath editorPath,
                     QWidget* parent = nullptr);

    enum Column
    {
        LanguageColumn,
        CategoryColumn,
        FileNameColumn,
        DescriptionColumn,
        IdColumn,
        PathColumn
    };

    void onSetActive() override;
    // Cancelling the sheet (Escape, close box) hands the foreground back to the window that
    // had it before a hot key opened the sheet; "Close" does not.
    void onCancel() override;
    QWidget* firstFocus() const override;
    void setForegroundRestorer(std::function<void()> restore)
    {
        m_restoreForeground = std::move(restore);
    }

    QTreeWidget* list() const { return m_list; }
    QPushButton* openButton() const { return m_open; }
    QPushButton* exploreButton() const { return m_explore; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* removeAllButton() const { return m_removeAll; }

    // True when the selected file was handed to its editor.
    bool openSelected();
    void exploreSelected();
    void deleteSelected();
    void removeAll();

private:
    void refill();
    void reportFailure(const std::string& path, const std::string& reason);

    SourceLibStore& m_store;
    platform::Launcher& m_launcher;
    EditorPath m_editorPath;
    std::function<void()> m_restoreForeground;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_explore = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_removeAll = nullptr;
};

} // namespace sourcelib

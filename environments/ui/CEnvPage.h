// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/PropertySheet.h"

#include <functional>

class QPushButton;
class QTreeWidget;

namespace platform {
class Launcher;
}

namespace environments {

class EnvironmentStore;

// "Environments": the stored environments; a double-click starts one and closes the sheet.
class CEnvPage : public widgets::PropertyPage
{
    Q_OBJECT
public:
    CEnvPage(EnvironmentStore& store, platform::Launcher& launcher, QWidget* parent = nullptr);

    enum Column
    {
        NameColumn,
        DescriptionColumn,
        IdColumn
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
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* removeAllButton() const { return m_removeAll; }

    void removeSelected();
    void removeAll();
    // Starts every application of the selected environment and closes the sheet, unless not
    // one of them could be started (or the data file could not be read).
    void launchSelected();

private:
    void refill();

    EnvironmentStore& m_store;
    platform::Launcher& m_launcher;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_removeAll = nullptr;
    std::function<void()> m_restoreForeground;
};

} // namespace environments

// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/ListPage.h"

class QPushButton;

namespace platform {
class Launcher;
}

namespace environments {

class EnvironmentStore;

// "Environments": the stored environments; a double-click starts one and closes the sheet.
class CEnvPage : public widgets::ListPage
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

    QPushButton* removeButton() const { return m_remove; }
    QPushButton* removeAllButton() const { return m_removeAll; }

    // Starts every application of the selected environment and closes the sheet, unless not
    // one of them could be started (or the data file could not be read).
    void launchSelected();

private:
    base::Status fill(std::vector<Row>& rows) override;

    EnvironmentStore& m_store;
    platform::Launcher& m_launcher;
    QPushButton* m_remove = nullptr;
    QPushButton* m_removeAll = nullptr;
};

} // namespace environments

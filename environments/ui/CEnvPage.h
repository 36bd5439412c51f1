// SPDX-License-Identifier: MIT
#pragma once

#include "app/ui/PropertySheet.h"

class QPushButton;
class QTreeWidget;

namespace platform {
class Launcher;
}

namespace environments {

class EnvironmentStore;

// "Environments": the stored environments; a double-click starts one and closes the sheet.
class CEnvPage : public app::PropertyPage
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

    QTreeWidget* list() const { return m_list; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* removeAllButton() const { return m_removeAll; }

    void removeSelected();
    void removeAll();
    void launchSelected();

private:
    void refill();

    EnvironmentStore& m_store;
    platform::Launcher& m_launcher;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_removeAll = nullptr;
};

} // namespace environments

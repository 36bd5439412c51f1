// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/PropertySheet.h"

namespace platform {
class Launcher;
}

namespace environments {

class CEnvPage;
class CNewEnvPage;
class EnvironmentStore;

// "Environments": the new-environment page (0) and the list page (1).
class CEnvironmentPropSheet : public widgets::PropertySheet
{
    Q_OBJECT
public:
    // The pages keep store and launcher by reference, so both must outlive the sheet.
    // quitRequested is handed to the PropertySheet base.
    CEnvironmentPropSheet(EnvironmentStore& store, platform::Launcher& launcher, QWidget* parent,
                          std::function<bool()> quitRequested);

    CNewEnvPage* newEnvironmentPage() const { return m_newPage; }
    CEnvPage* environmentsPage() const { return m_listPage; }

private:
    // Set in the constructor; these accessors let callers and tests reach each page.
    CNewEnvPage* m_newPage = nullptr;
    CEnvPage* m_listPage = nullptr;
};

} // namespace environments

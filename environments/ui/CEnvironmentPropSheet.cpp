// SPDX-License-Identifier: MIT
#include "environments/ui/CEnvironmentPropSheet.h"

#include "environments/ui/CEnvPage.h"
#include "environments/ui/CNewEnvPage.h"

namespace environments {

CEnvironmentPropSheet::CEnvironmentPropSheet(EnvironmentStore& store, platform::Launcher& launcher,
                                             QWidget* parent, std::function<bool()> quitRequested)
    : widgets::PropertySheet(QStringLiteral("Environments"), parent, std::move(quitRequested))
{
    // Both pages share one store. The new-environment page is added first, so it is page 0 and the
    // list is page 1: the indices that a start page refers to.
    m_newPage = new CNewEnvPage(store);
    m_listPage = new CEnvPage(store, launcher);
    addPage(m_newPage, QStringLiteral("New environment"));
    addPage(m_listPage, QStringLiteral("Environments"));
    resize(520, 380);
}

} // namespace environments

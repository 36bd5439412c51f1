// SPDX-License-Identifier: MIT
#include "environments/ui/EnvironmentsSetup.h"

#include "base/Preferences.h"
#include "environments/EnvironmentStore.h"
#include "environments/ui/CEnvPage.h"
#include "environments/ui/CEnvironmentPropSheet.h"
#include "host/SubsystemHost.h"

namespace environments {

void setUpEnvironments(host::SubsystemHost& host, platform::Launcher& launcher)
{
    host.setSheetRunner(
        widgets::SheetKind::Environments, [&host, &launcher](QWidget* parent, int startPage) {
            // The data file is looked up at each operation: the Properties dialog may
            // change it between two of them.
            EnvironmentStore store([&host] { return host.preferences().database; });
            CEnvironmentPropSheet sheet(store, launcher, parent,
                                        [&host] { return host.quitRequested(); });
            sheet.environmentsPage()->setForegroundRestorer([&host] { host.RestoreForeground(); });
            sheet.run(startPage);
        });
}

} // namespace environments

// SPDX-License-Identifier: MIT
#include "environments/ui/EnvironmentsSetup.h"

#include "app/CMain.h"
#include "app/CQuillerDlg.h"
#include "environments/EnvironmentStore.h"
#include "environments/ui/CEnvPage.h"
#include "environments/ui/CEnvironmentPropSheet.h"

namespace environments {

void setUpEnvironments(app::CMain& main, platform::Launcher& launcher)
{
    main.mainWindow()->setSheetRunner(
        widgets::SheetKind::Environments, [&main, &launcher](QWidget* parent, int startPage) {
            // The data file is looked up at each operation: the Properties dialog may
            // change it between two of them.
            EnvironmentStore store([&main] { return main.preferences().database; });
            CEnvironmentPropSheet sheet(store, launcher, parent,
                                        [&main] { return main.quitRequested(); });
            sheet.environmentsPage()->setForegroundRestorer([&main] { main.RestoreForeground(); });
            sheet.run(startPage);
        });
}

} // namespace environments

// SPDX-License-Identifier: MIT
#include "sourcelib/ui/SourceLibSetup.h"

#include "app/CMain.h"
#include "app/CQuillerDlg.h"
#include "sourcelib/SourceLibStore.h"
#include "sourcelib/ui/CSourceLibPropSheet.h"
#include "sourcelib/ui/CViewSourcesPage.h"

namespace sourcelib {

void setUpSourceLibrary(app::CMain& main, platform::Launcher& launcher)
{
    main.mainWindow()->setSheetRunner(
        widgets::SheetKind::SourceLibrary, [&main, &launcher](QWidget* parent, int startPage) {
            // Data file and editor are looked up at each use: the Properties dialog may
            // change them while the sheet is open.
            SourceLibStore store([&main] { return main.preferences().database; });
            CSourceLibPropSheet sheet(
                store, launcher, [&main] { return main.preferences().EditorPath; }, parent,
                [&main] { return main.quitRequested(); });
            sheet.viewSourcesPage()->setForegroundRestorer([&main] { main.RestoreForeground(); });
            sheet.run(startPage);
        });
}

} // namespace sourcelib

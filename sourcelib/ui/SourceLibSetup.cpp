// SPDX-License-Identifier: MIT
#include "sourcelib/ui/SourceLibSetup.h"

#include "base/Preferences.h"
#include "host/SubsystemHost.h"
#include "sourcelib/SourceLibStore.h"
#include "sourcelib/ui/CSourceLibPropSheet.h"
#include "sourcelib/ui/CViewSourcesPage.h"

namespace sourcelib {

void setUpSourceLibrary(host::SubsystemHost& host, platform::Launcher& launcher)
{
    host.setSheetRunner(
        widgets::SheetKind::SourceLibrary, [&host, &launcher](QWidget* parent, int startPage) {
            // Data file and editor are looked up at each use: the Properties dialog may
            // change them while the sheet is open.
            SourceLibStore store([&host] { return host.preferences().database; });
            CSourceLibPropSheet sheet(
                store, launcher, [&host] { return host.preferences().EditorPath; }, parent,
                [&host] { return host.quitRequested(); });
            sheet.viewSourcesPage()->setForegroundRestorer([&host] { host.RestoreForeground(); });
            sheet.run(startPage);
        });
}

} // namespace sourcelib

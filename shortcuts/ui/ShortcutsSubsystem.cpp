// SPDX-License-Identifier: MIT
#include "shortcuts/ui/ShortcutsSubsystem.h"

#include "host/SubsystemHost.h"
#include "shortcuts/ShortcutTable.h"
#include "shortcuts/ui/CShortcutsPropSheet.h"

namespace shortcuts {

void setUpShortcutSheet(host::SubsystemHost& host, ShortcutTable& table)
{
    // Each run builds a new sheet that lives only for the call; host and table are captured by
    // reference and must outlive this registration.
    host.setSheetRunner(widgets::SheetKind::Shortcuts, [&host, &table](QWidget* parent, int page) {
        CShortcutsPropSheet sheet(
            table, parent, [&host] { return host.quitRequested(); },
            [&host] { host.RestoreForeground(); });
        sheet.run(page);
    });
    // The new file's path is ignored; the table reloads itself.
    host.onDataFileChanged([&table](const std::string&) { table.ReloadShortcuts(); });
}

} // namespace shortcuts

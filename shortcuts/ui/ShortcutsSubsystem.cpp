// SPDX-License-Identifier: MIT
#include "shortcuts/ui/ShortcutsSubsystem.h"

#include "app/CMain.h"
#include "app/CQuillerDlg.h"
#include "shortcuts/ShortcutTable.h"
#include "shortcuts/ui/CShortcutsPropSheet.h"

namespace shortcuts {

void setUpShortcutSheet(app::CMain& main, ShortcutTable& table)
{
    app::CQuillerDlg* window = main.mainWindow();
    window->setSheetRunner(widgets::SheetKind::Shortcuts,
                           [&main, &table](QWidget* parent, int page) {
                               CShortcutsPropSheet sheet(
                                   table, parent, [&main] { return main.quitRequested(); },
                                   [&main] { main.RestoreForeground(); });
                               sheet.run(page);
                           });
    QObject::connect(window, &app::CQuillerDlg::dataFileChanged, window,
                     [&table] { table.ReloadShortcuts(); });
}

} // namespace shortcuts

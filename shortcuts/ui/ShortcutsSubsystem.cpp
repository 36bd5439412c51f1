// SPDX-License-Identifier: MIT
#include "shortcuts/ui/ShortcutsSubsystem.h"

#include "app/CMain.h"
#include "app/CQuillerDlg.h"
#include "shortcuts/ui/CShortcutsPropSheet.h"

namespace shortcuts {

void setUpShortcutSheet(app::CMain& main)
{
    app::CQuillerDlg* window = main.mainWindow();
    window->setSheetRunner(widgets::SheetKind::Shortcuts, [&main](QWidget* parent, int page) {
        CShortcutsPropSheet sheet(main, parent);
        sheet.run(page);
    });
    QObject::connect(window, &app::CQuillerDlg::dataFileChanged, window,
                     [&main] { main.ReloadShortcuts(); });
}

} // namespace shortcuts

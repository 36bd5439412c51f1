// SPDX-License-Identifier: MIT
#include "shortcuts/ui/CShortcutsPropSheet.h"

#include "app/CMain.h"
#include "shortcuts/ui/CAvailableShortcutsPage.h"
#include "shortcuts/ui/CNewShortcutPage.h"

namespace shortcuts {

CShortcutsPropSheet::CShortcutsPropSheet(app::CMain& main, QWidget* parent)
    : widgets::PropertySheet(QStringLiteral("Shortcuts"), parent,
                             [&main] { return main.quitRequested(); }),
      m_newPage(new CNewShortcutPage(main)), m_listPage(new CAvailableShortcutsPage(main))
{
    addPage(m_newPage, QStringLiteral("New shortcut"));
    addPage(m_listPage, QStringLiteral("Available shortcuts"));
    resize(560, 380);
}

} // namespace shortcuts

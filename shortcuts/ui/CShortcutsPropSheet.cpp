// SPDX-License-Identifier: MIT
#include "shortcuts/ui/CShortcutsPropSheet.h"

#include "shortcuts/ui/CAvailableShortcutsPage.h"
#include "shortcuts/ui/CNewShortcutPage.h"

namespace shortcuts {

// Both pages work on the one table given, so what the new page stores is in the same table the
// list page reads.
CShortcutsPropSheet::CShortcutsPropSheet(ShortcutTable& table, QWidget* parent,
                                         std::function<bool()> quitRequested,
                                         std::function<void()> restoreForeground)
    : widgets::PropertySheet(QStringLiteral("Shortcuts"), parent, std::move(quitRequested)),
      m_newPage(new CNewShortcutPage(table)), m_listPage(new CAvailableShortcutsPage(table))
{
    // Only the list page gets the restorer, since its insert action is the one that hands the
    // foreground back.
    m_listPage->setForegroundRestorer(std::move(restoreForeground));
    addPage(m_newPage, QStringLiteral("New shortcut"));
    addPage(m_listPage, QStringLiteral("Available shortcuts"));
    // The sheet's first size in pixels.
    resize(560, 380);
}

} // namespace shortcuts

// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/PropertySheet.h"

namespace app {
class CMain;
}

namespace shortcuts {

class CNewShortcutPage;
class CAvailableShortcutsPage;

// The "Shortcuts" sheet: "New shortcut" (page 0) and "Available shortcuts" (page 1).
class CShortcutsPropSheet : public widgets::PropertySheet
{
    Q_OBJECT
public:
    CShortcutsPropSheet(app::CMain& main, QWidget* parent);

    CNewShortcutPage* newShortcutPage() const { return m_newPage; }
    CAvailableShortcutsPage* availablePage() const { return m_listPage; }

private:
    CNewShortcutPage* m_newPage;
    CAvailableShortcutsPage* m_listPage;
};

} // namespace shortcuts

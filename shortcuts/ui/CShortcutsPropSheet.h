// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/PropertySheet.h"

#include <functional>

namespace shortcuts {

class ShortcutTable;

class CNewShortcutPage;
class CAvailableShortcutsPage;

// The "Shortcuts" sheet: "New shortcut" (page 0) and "Available shortcuts" (page 1).
class CShortcutsPropSheet : public widgets::PropertySheet
{
    Q_OBJECT
public:
    // quitRequested: true once the program is asked to quit; the sheet then closes itself.
    // restoreForeground: gives the foreground back to the window the hot key came from.
    CShortcutsPropSheet(ShortcutTable& table, QWidget* parent, std::function<bool()> quitRequested,
                        std::function<void()> restoreForeground = {});

    CNewShortcutPage* newShortcutPage() const { return m_newPage; }
    CAvailableShortcutsPage* availablePage() const { return m_listPage; }

private:
    CNewShortcutPage* m_newPage;
    CAvailableShortcutsPage* m_listPage;
};

} // namespace shortcuts

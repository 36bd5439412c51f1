// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace app {
class CMain;
}

namespace shortcuts {

class ShortcutTable;

// Registers the "Shortcuts" sheet with the main window and reloads the table when the user
// picks another data file.
void setUpShortcutSheet(app::CMain& main, ShortcutTable& table);

} // namespace shortcuts

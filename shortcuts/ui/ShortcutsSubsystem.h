// SPDX-License-Identifier: MIT
#pragma once

namespace host {
class SubsystemHost;
}

namespace shortcuts {

class ShortcutTable;

// Registers the "Shortcuts" sheet with the shell and reloads the table when the user picks
// another data file.
void setUpShortcutSheet(host::SubsystemHost& host, ShortcutTable& table);

} // namespace shortcuts

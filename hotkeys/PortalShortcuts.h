// SPDX-License-Identifier: MIT
#pragma once

#include "platform/GlobalShortcutsPortal.h"

#include <string>
#include <vector>

namespace base {
struct Preferences;
}

namespace hotkeys {

// The shortcuts to ask the desktop's portal for: one per hot key switched on (the copy key
// left out, as with the compositor's bindings), with its chord as the trigger it would like
// in the portal's trigger words ("CTRL+grave"). The manager's chord, two modifiers
// pressed and released alone, has no such words: the user picks its keys in the desktop.
std::vector<platform::PortalShortcut> portalShortcuts(const base::Preferences& preferences);

// "Control+grave" -> "CTRL+grave"; empty for a chord the portal's trigger words cannot say.
std::string portalTrigger(const std::string& combo, const std::string& flags);

} // namespace hotkeys

// SPDX-License-Identifier: MIT
#pragma once

#include "base/Preferences.h"

#include <array>

namespace hotkeys {

// A hot key the user can switch off in Properties, because its keys mean something else in
// the user's own programs (Ctrl+slash comments a line out in many editors). The keys still
// reach the application; a hot key that is off only does nothing here.
struct HotKey
{
    const char* preference; // its key in the preferences, beside the ten
    int base::Preferences::*field;
    const char* label; // as the "Hot keys" tab shows it
    unsigned message;  // the hook's message that the hot key sends
};

inline constexpr int kHotKeyCount = 6;

// Expansion, copy, clipboard manager, then the three sheets, in the tab's order.
const std::array<HotKey, kHotKeyCount>& hotKeys();

// False when message is the message of a hot key that the preferences switch off.
bool hotKeyEnabled(const base::Preferences& preferences, unsigned message);

} // namespace hotkeys

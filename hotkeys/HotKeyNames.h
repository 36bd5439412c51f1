// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {
struct Preferences;
}

namespace hotkeys {

// A hot key by the name that `Quiller --hotkey NAME` takes, and the message the keyboard hook
// posts when the user presses it: where no program may read another's keys (Wayland), the
// desktop runs that command for the chord and the message comes the same way.
struct NamedHotKey
{
    const char* name;
    unsigned message;
    std::uintptr_t wParam; // the virtual key the hook reports
    std::intptr_t lParam;  // as the hook posts it for a press (the manager's: see post())
};

// In the order of hotKeys(): expansion, copy, clipboard manager, the three sheets.
const std::vector<NamedHotKey>& namedHotKeys();
std::optional<NamedHotKey> findHotKey(std::string_view name);
// "expansion, copy, ..." for messages.
std::string hotKeyNameList();

// The message, wParam and lParam to post for the hot key: the manager's chord carries the
// pair the user chose (0 Ctrl+Shift, 1 Ctrl+Alt), as the hook reports the chord pressed.
struct HotKeyPost
{
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};
HotKeyPost postFor(const NamedHotKey& key, const base::Preferences& preferences);

// The virtual keys of the hot keys that are Ctrl with one key (expansion and the three sheets)
// and that the preferences switch on: a terminal must not get them. The copy key is the
// user's own Ctrl+C, and the manager's chord is modifiers alone.
std::vector<int> ctrlKeysKeptFromTerminals(const base::Preferences& preferences);

} // namespace hotkeys

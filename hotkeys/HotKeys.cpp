// SPDX-License-Identifier: MIT
#include "hotkeys/HotKeys.h"

#include "hook/HookMessages.h"

namespace hotkeys {

const std::array<HotKey, kHotKeyCount>& hotKeys()
{
    // Built once; field is a pointer to a member, and hotKeyEnabled reads it for each preference.
    static const std::array<HotKey, kHotKeyCount> keys{{
        {"HotKeyExpansion", &base::Preferences::HotKeyExpansion,
         "Expand the abbreviation before the caret (Ctrl + `)", hook::WM_HOOK_RESOLVE},
        {"HotKeyCopy", &base::Preferences::HotKeyCopy,
         "Add copies to the clipboard history (Ctrl + C, Ctrl + Insert, Ctrl + Shift + C)",
         hook::WM_HOOK_COPY},
        {"HotKeyClipboardManager", &base::Preferences::HotKeyClipboardManager,
         "Open the clipboard manager (the manager keys pressed alone)", hook::WM_HOOK_PASTE},
        {"HotKeyShortcuts", &base::Preferences::HotKeyShortcuts, "Open the shortcuts (Ctrl + ,)",
         hook::WM_HOOK_SHORTCUTS},
        {"HotKeySourceLibrary", &base::Preferences::HotKeySourceLibrary,
         "Open the source library (Ctrl + .)", hook::WM_HOOK_SOURCES},
        {"HotKeyEnvironments", &base::Preferences::HotKeyEnvironments,
         "Open the environments (Ctrl + /)", hook::WM_HOOK_ENVIRONMENTS},
    }};
    return keys;
}

bool hotKeyEnabled(const base::Preferences& preferences, unsigned message)
{
    for (const HotKey& key : hotKeys()) {
        // Reads the int through the member pointer; any nonzero value counts as on.
        if (key.message == message)
            return preferences.*(key.field) != 0;
    }
    // A message that is not a hot key here is always enabled, so MessageRouter passes it on.
    return true;
}

} // namespace hotkeys

// SPDX-License-Identifier: MIT
#include "app/HotKeys.h"

#include "hook/HookMessages.h"

namespace app {

const std::array<HotKey, kHotKeyCount>& hotKeys()
{
    // Built once; each entry ties a preference name and its Preferences member to a label and the
    // hook message it governs. hotKeyEnabled searches this table by message.
    static const std::array<HotKey, kHotKeyCount> keys{{
        {"HotKeyExpansion", &Preferences::HotKeyExpansion,
         "Expand the abbreviation before the caret (Ctrl + `)", hook::WM_HOOK_RESOLVE},
        {"HotKeyCopy", &Preferences::HotKeyCopy,
         "Add copies to the clipboard history (Ctrl + C, Ctrl + Insert, Ctrl + Shift + C)",
         hook::WM_HOOK_COPY},
        {"HotKeyClipboardManager", &Preferences::HotKeyClipboardManager,
         "Open the clipboard manager (the manager keys pressed alone)", hook::WM_HOOK_PASTE},
        {"HotKeyShortcuts", &Preferences::HotKeyShortcuts, "Open the shortcuts (Ctrl + ,)",
         hook::WM_HOOK_SHORTCUTS},
        {"HotKeySourceLibrary", &Preferences::HotKeySourceLibrary,
         "Open the source library (Ctrl + .)", hook::WM_HOOK_SOURCES},
        {"HotKeyEnvironments", &Preferences::HotKeyEnvironments, "Open the environments (Ctrl + /)",
         hook::WM_HOOK_ENVIRONMENTS},
    }};
    return keys;
}

bool hotKeyEnabled(const Preferences& preferences, unsigned message)
{
    for (const HotKey& key : hotKeys()) {
        // The first entry with the message decides: its preference field, read through the member
        // pointer, is on when nonzero.
        if (key.message == message)
            return preferences.*(key.field) != 0;
    }
    // A message with no entry in the table is never switched off.
    return true;
}

} // namespace app

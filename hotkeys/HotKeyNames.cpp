// SPDX-License-Identifier: MIT
#include "hotkeys/HotKeyNames.h"

#include "base/Preferences.h"
#include "hook/HookMessages.h"
#include "hotkeys/HotKeys.h"
#include "platform/VirtualKeys.h"

namespace hotkeys {

const std::vector<NamedHotKey>& namedHotKeys()
{
    namespace vk = platform::vk;
    // Built once, on the first call; the entries keep the order of hotKeys().
    static const std::vector<NamedHotKey> keys{
        {"expansion", hook::WM_HOOK_RESOLVE, vk::Oem3, 1},
        {"copy", hook::WM_HOOK_COPY, 'C', 0},
        {"clipboard-manager", hook::WM_HOOK_PASTE, vk::Shift, 0},
        {"shortcuts", hook::WM_HOOK_SHORTCUTS, vk::OemComma, 1},
        {"source-library", hook::WM_HOOK_SOURCES, vk::OemPeriod, 1},
        {"environments", hook::WM_HOOK_ENVIRONMENTS, vk::Oem2, 1},
    };
    return keys;
}

// A linear, case-sensitive exact match that returns a copy of the entry; an unknown name gives
// nullopt.
std::optional<NamedHotKey> findHotKey(std::string_view name)
{
    for (const NamedHotKey& key : namedHotKeys()) {
        if (name == key.name)
            return key;
    }
    return std::nullopt;
}

std::string hotKeyNameList()
{
    std::string list;
    // The separator is added only after the first name: "expansion, copy, clipboard-manager,
    // shortcuts, source-library, environments".
    for (const NamedHotKey& key : namedHotKeys())
        list += (list.empty() ? "" : ", ") + std::string(key.name);
    return list;
}

HotKeyPost postFor(const NamedHotKey& key, const base::Preferences& preferences)
{
    // Every hot key except the manager posts its table values unchanged.
    if (key.message != hook::WM_HOOK_PASTE)
        return {key.message, key.wParam, key.lParam};
    // ClipboardMgrKeys 1 gives wParam Control and lParam 1; any other value gives Shift and 0.
    const bool alt = preferences.ClipboardMgrKeys == 1;
    return {key.message,
            static_cast<std::uintptr_t>(alt ? platform::vk::Control : platform::vk::Shift),
            alt ? 1 : 0};
}

std::vector<int> ctrlKeysKeptFromTerminals(const base::Preferences& preferences)
{
    std::vector<int> keys;
    for (const NamedHotKey& key : namedHotKeys()) {
        const bool ctrlChord =
            key.message == hook::WM_HOOK_RESOLVE || key.message == hook::WM_HOOK_SHORTCUTS ||
            key.message == hook::WM_HOOK_SOURCES || key.message == hook::WM_HOOK_ENVIRONMENTS;
        // The four Ctrl chords are chosen by message, not from the table; with environments
        // switched off, for example, three keys are returned.
        if (ctrlChord && hotKeyEnabled(preferences, key.message))
            keys.push_back(static_cast<int>(key.wParam));
    }
    return keys;
}

} // namespace hotkeys

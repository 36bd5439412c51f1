// SPDX-License-Identifier: MIT
#include "hotkeys/CompositorBindings.h"

#include "base/Preferences.h"
#include "hook/HookMessages.h"
#include "hotkeys/HotKeyNames.h"
#include "hotkeys/HotKeys.h"

namespace hotkeys {
namespace {

// Forwards to hotKeyEnabled, so a message that has no entry in hotKeys() counts as switched on.
bool switchedOn(const base::Preferences& preferences, unsigned message)
{
    return hotKeyEnabled(preferences, message);
}

// An empty flags string gives the combo alone, with no leading space: "" and "Control+grave" give
// "Control+grave", while "--release" and "Control+Shift_L" give "--release Control+Shift_L".
std::string joined(const std::string& flags, const std::string& rest)
{
    return flags.empty() ? rest : flags + " " + rest;
}

} // namespace

std::vector<CompositorBinding> compositorBindings(const base::Preferences& preferences)
{
    std::vector<CompositorBinding> bindings;
    // Follows the order of namedHotKeys(), so all the bindings of one hot key come out next to
    // each other; portalShortcuts depends on this when it merges the manager's four bindings into
    // one.
    for (const NamedHotKey& key : namedHotKeys()) {
        if (!switchedOn(preferences, key.message))
            continue;
        switch (key.message) {
        case hook::WM_HOOK_RESOLVE:
            bindings.push_back({key.name, "", "Control+grave"});
            break;
        case hook::WM_HOOK_PASTE: {
            // On the release of the second key, and only when no other key came in between
            // (the compositor drops a release binding then), as the hook's chord.
            const bool alt = preferences.ClipboardMgrKeys == 1;
            // Mod1 is the compositor's name for the Alt modifier; any ClipboardMgrKeys value other
            // than 1 gives the Shift pair.
            const std::string modifier = alt ? "Mod1" : "Shift";
            const std::string key2 = alt ? "Alt" : "Shift";
            // Each side adds two bindings, one for each key released last: with Shift this gives
            // "Control+Shift_L", "Shift+Control_L", "Control+Shift_R" and "Shift+Control_R", all
            // with "--release".
            for (const char* side : {"_L", "_R"}) {
                bindings.push_back({key.name, "--release", "Control+" + key2 + side});
                bindings.push_back({key.name, "--release", modifier + "+Control" + side});
            }
            break;
        }
        case hook::WM_HOOK_SHORTCUTS:
            bindings.push_back({key.name, "", "Control+comma"});
            break;
        case hook::WM_HOOK_SOURCES:
            bindings.push_back({key.name, "", "Control+period"});
            break;
        case hook::WM_HOOK_ENVIRONMENTS:
            bindings.push_back({key.name, "", "Control+slash"});
            break;
        // Any message without a fixed chord here gets no binding, even when it is switched on.
        default: // the copy key: see the header
            break;
        }
    }
    return bindings;
}

// Nothing can be escaped inside single quotes, so each quote in the text becomes '\'' (close,
// escaped quote, reopen): it's becomes 'it'\''s', and an empty text becomes ''.
std::string shellWord(const std::string& text)
{
    std::string word = "'";
    for (const char c : text) {
        if (c == '\'')
            word += "'\\''";
        else
            word += c;
    }
    return word + "'";
}

std::string bindCommand(const CompositorBinding& binding, const std::string& program)
{
    // For example, the shortcuts binding with program /usr/bin/q gives "bindsym Control+comma exec
    // '/usr/bin/q' --hotkey shortcuts"; the name is appended without quotes.
    return "bindsym " + joined(binding.flags, binding.combo) + " exec " + shellWord(program) +
           " --hotkey " + binding.name;
}

std::string unbindCommand(const CompositorBinding& binding)
{
    // Uses the same flags and combo as bindCommand, so the two commands name the same chord.
    return "unbindsym " + joined(binding.flags, binding.combo);
}

} // namespace hotkeys

// SPDX-License-Identifier: MIT
#include "hotkeys/PortalShortcuts.h"

#include "hotkeys/CompositorBindings.h"

#include <map>
#include <sstream>

namespace hotkeys {
namespace {

std::string describe(const std::string& name)
{
    // Any name without a description here, such as copy or an unknown name, is described by the
    // name itself.
    static const std::map<std::string, std::string> descriptions{
        {"expansion", "Expand the abbreviation before the cursor"},
        {"clipboard-manager", "Open the clipboard manager"},
        {"shortcuts", "Open the shortcuts"},
        {"source-library", "Open the source library"},
        {"environments", "Open the environments"},
    };
    const auto found = descriptions.find(name);
    return found == descriptions.end() ? name : found->second;
}

} // namespace

std::string portalTrigger(const std::string& combo, const std::string& flags)
{
    // A chord on the release of its keys has no trigger in the portal's shortcut words.
    if (!flags.empty())
        return {};
    // Mod1 and Mod4 are the compositor's spellings; any part not in this map, such as a key name,
    // is copied as it is.
    static const std::map<std::string, std::string> modifiers{
        {"Control", "CTRL"}, {"Shift", "SHIFT"}, {"Mod1", "ALT"}, {"Mod4", "LOGO"}};
    std::string trigger;
    std::string part;
    std::istringstream in(combo);
    // Splits at '+' and maps each part: "Control+grave" gives "CTRL+grave", and "Mod4+Shift+a"
    // gives "LOGO+SHIFT+a".
    while (std::getline(in, part, '+')) {
        const auto modifier = modifiers.find(part);
        trigger +=
            (trigger.empty() ? "" : "+") + (modifier == modifiers.end() ? part : modifier->second);
    }
    return trigger;
}

std::vector<platform::PortalShortcut> portalShortcuts(const base::Preferences& preferences)
{
    std::vector<platform::PortalShortcut> shortcuts;
    // compositorBindings yields the manager's bindings one after another, so comparing with the
    // last entry alone is enough; the first one is kept, and its --release flag gives it an empty
    // trigger.
    for (const CompositorBinding& binding : compositorBindings(preferences)) {
        // The manager's four chords are one hot key.
        if (!shortcuts.empty() && shortcuts.back().id == binding.name)
            continue;
        shortcuts.push_back(
            {binding.name, describe(binding.name), portalTrigger(binding.combo, binding.flags)});
    }
    return shortcuts;
}

} // namespace hotkeys

// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace base {
struct Preferences;
}

namespace hotkeys {

// One chord that the compositor runs `Quiller --hotkey NAME` for, in its configuration's
// words: "bindsym <flags> <combo> exec ...".
struct CompositorBinding
{
    std::string name;  // the hot key (HotKeyNames.h)
    std::string flags; // e.g. "--release", or empty
    std::string combo; // e.g. "Control+grave"
    bool operator==(const CompositorBinding&) const = default;
};

// The chords of the hot keys that the preferences switch on. The copy key is left out: the
// compositor would take Ctrl+C from every program, and a new selection is the copy there.
// The manager's chord is the pair the user chose, pressed and released alone, in either
// order and with either key of each.
std::vector<CompositorBinding> compositorBindings(const base::Preferences& preferences);

// The command that binds the chord to the program's hot key command, and the one that
// takes it back.
std::string bindCommand(const CompositorBinding& binding, const std::string& program);
std::string unbindCommand(const CompositorBinding& binding);

// The program's path as one word for the shell that runs the compositor's exec.
std::string shellWord(const std::string& text);

} // namespace hotkeys

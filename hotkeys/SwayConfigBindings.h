// SPDX-License-Identifier: MIT
#pragma once

#include "hotkeys/CompositorBindings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hotkeys {

// A key binding of the default mode, as the user's compositor configuration writes it.
struct ConfigBinding
{
    std::vector<std::string> flags; // e.g. {"--release", "--no-repeat"}
    std::string combo;              // as written, e.g. "$mod+Return"
    std::string resolvedCombo;      // with the configuration's variables put in
    std::string command;            // as written, e.g. "exec $term"
    bool operator==(const ConfigBinding&) const = default;
};

// The `bindsym` bindings of the default mode in a configuration's text (what the
// compositor's IPC GET_CONFIG gives): comments, line continuations, `{ }` blocks and `set`
// variables followed as the compositor reads them; bindings inside another mode, `bindcode`
// and files pulled in by `include` are not seen.
std::vector<ConfigBinding> defaultModeBindings(std::string_view configuration);

// Whether the user's binding is the one a `bindsym` of ours replaces (the same key, the same
// modifiers in any order or spelling, and the same flags that keep bindings apart).
bool sameChord(const ConfigBinding& user, const CompositorBinding& ours);

// The user's binding that ours replaces, if there is one (the last one wins, as in the
// compositor).
std::optional<ConfigBinding> replacedBinding(const CompositorBinding& ours,
                                             const std::vector<ConfigBinding>& user);

// The command that gives the chord back: the user's own binding again, or none at all.
std::string restoreCommand(const CompositorBinding& ours, const std::vector<ConfigBinding>& user);

// The chords bound, one a line, to find them again after the program was killed; and back.
std::string journalText(const std::vector<CompositorBinding>& bound);
std::vector<CompositorBinding> parseJournal(std::string_view text);

} // namespace hotkeys

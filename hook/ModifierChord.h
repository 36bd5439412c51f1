// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <set>

namespace hook {

// Watches the keystrokes for a chord of two modifiers pressed and released alone: Ctrl and
// Shift, or Ctrl and Alt, with no other key pressed from the first key down to the last key
// up. Any other key in between (Ctrl+Shift+Left, Ctrl+Shift+C) makes the keystrokes the
// application's and the chord reports nothing.
class ModifierChord
{
public:
    enum class Pair
    {
        None,
        CtrlShift,
        CtrlAlt
    };

    // One keystroke: the key (its scan code, so that two keys of one virtual key stay apart)
    // and its virtual key. Returns the pair when this release completes a chord.
    // stillDown tells whether a virtual key is down now: a key whose release never came
    // (the watcher saw it go down, the desktop no longer has it down) is forgotten.
    Pair keystroke(int scanCode, int virtualKey, bool down,
                   const std::function<bool(int virtualKey)>& stillDown);

private:
    static bool isChordKey(int virtualKey);

    std::map<int, int> m_down; // the keys held now, seen going down: scan code to virtual key
    std::set<int> m_chord;     // virtual keys of the modifiers pressed since all were up
    bool m_spoiled = false;    // another key was pressed since then
};

} // namespace hook

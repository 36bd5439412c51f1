// SPDX-License-Identifier: MIT
#include "hook/ModifierChord.h"

#include "platform/VirtualKeys.h"

#include <utility>

namespace hook {

namespace vk = platform::vk;

bool ModifierChord::isChordKey(int virtualKey)
{
    return virtualKey == vk::Control || virtualKey == vk::Shift || virtualKey == vk::Menu;
}

ModifierChord::Pair ModifierChord::keystroke(int scanCode, int virtualKey, bool down,
                                             const std::function<bool(int)>& stillDown)
{
    std::erase_if(m_down, [&](const auto& held) {
        return held.first != scanCode && !stillDown(held.second);
    });
    if (down) {
        // A press with nothing else held begins afresh.
        if (m_down.empty()) {
            m_chord.clear();
            m_spoiled = false;
        }
        m_down.emplace(scanCode, virtualKey);
        if (isChordKey(virtualKey))
            m_chord.insert(virtualKey);
        else
            m_spoiled = true;
        return Pair::None;
    }
    // A key already down when the watch began (held across a re-installation) was not seen
    // from its start: the chord it belongs to is not known to be the user's alone.
    if (m_down.erase(scanCode) == 0)
        m_spoiled = true;
    if (!m_down.empty())
        return Pair::None;
    const std::set<int> chord = std::exchange(m_chord, {});
    if (std::exchange(m_spoiled, false))
        return Pair::None;
    if (chord == std::set<int>{vk::Control, vk::Shift})
        return Pair::CtrlShift;
    if (chord == std::set<int>{vk::Control, vk::Menu})
        return Pair::CtrlAlt;
    return Pair::None;
}

} // namespace hook

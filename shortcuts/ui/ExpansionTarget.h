// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TerminalWindows.h"
#include "platform/TypingTracker.h"

#include <cstdint>
#include <optional>

namespace shortcuts {

// What is known about the window an expansion goes into when the hot key comes.
struct ExpansionTarget
{
    // The active window the keys go to; 0 when there is none.
    std::uint64_t window = 0;
    // The desktop's time of the hot key's press (X server milliseconds); 0 when not known.
    std::uint32_t time = 0;
    // Set when the window is a terminal: how it pastes. Nothing that a terminal turns into a
    // signal or a control character may be sent to it.
    std::optional<platform::TerminalPaste> terminal;
    // The word typed into that window right before the hot key, when it is known for certain.
    std::optional<platform::TypingTracker::Word> word;
};

} // namespace shortcuts

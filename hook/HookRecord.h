// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace hook {

// The record that tells the hook library where to post: three 32-bit words, 12 bytes, no
// header. Written once at start; the hook reads it afresh at every call.
struct HookRecord
{
    std::uint32_t mainWindow = 0;   // the hidden main window, target of every message
    std::uint32_t keyboardHook = 0; // handle of the first keyboard hook installation
    std::uint32_t mouseHook = 0;    // no mouse hook is installed: 0
};
static_assert(sizeof(HookRecord) == 12);

// The record's name ("fm_data", per user) and its file in the program's directory.
inline constexpr const char* kRecordName = "fm_data";
inline constexpr const char* kRecordFile = "fm.tmp";

} // namespace hook

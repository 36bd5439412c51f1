// SPDX-License-Identifier: MIT
#pragma once

namespace platform::x11 {

// The type of the client messages that carry a posted window message: data.l[0] the message
// number, l[1] wParam, l[2] lParam.
inline constexpr const char* kWindowMessageAtom = "_SCRIVLET_WINDOW_MESSAGE";

} // namespace platform::x11

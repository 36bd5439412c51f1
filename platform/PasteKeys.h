// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TerminalWindows.h"

#include <optional>

namespace platform {

class SyntheticKeys;

// Sends the keys that paste into the focused window: Ctrl+V, or in a terminal the terminal's
// own paste (never Ctrl+V, which a shell takes as "insert the next character literally").
// Call after SyntheticKeys::releaseHeldModifiers. Flushes.
void sendPaste(SyntheticKeys& keys, std::optional<TerminalPaste> terminal);

} // namespace platform

// SPDX-License-Identifier: MIT
#include "platform/PasteKeys.h"

#include "platform/SyntheticKeys.h"
#include "platform/VirtualKeys.h"

namespace platform {

// Each branch presses its modifiers before the tapped key and releases them in reverse order, so
// the key arrives with them held and none is left held afterwards.
void sendPaste(SyntheticKeys& keys, std::optional<TerminalPaste> terminal)
{
    // No terminal gets Ctrl+V; a terminal gets Shift+Insert for PrimaryShiftInsert and
    // Ctrl+Shift+V for any other value.
    if (!terminal) {
        keys.key(vk::Control, true);
        keys.tap('V');
        keys.key(vk::Control, false);
    } else if (*terminal == TerminalPaste::PrimaryShiftInsert) {
        keys.key(vk::Shift, true);
        keys.tap(vk::Insert);
        keys.key(vk::Shift, false);
    } else {
        keys.key(vk::Control, true);
        keys.key(vk::Shift, true);
        keys.tap('V');
        keys.key(vk::Shift, false);
        keys.key(vk::Control, false);
    }
    keys.flush();
}

} // namespace platform

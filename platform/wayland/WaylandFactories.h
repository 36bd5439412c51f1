// SPDX-License-Identifier: MIT
// The desktop's services over Wayland. The program asks for them through the factories of
// platform/ (createClipboard and the others), which pick these when Wayland runs.
#pragma once

#include "platform/Clipboard.h"
#include "platform/WindowMessageReceiver.h"

#include <memory>

namespace platform {
class ForegroundWindow;
class KeyboardHookHost;
class SyntheticKeys;
} // namespace platform

namespace platform::wayland {

// The clipboard over the compositor's data control, on the program's shared connection.
std::unique_ptr<Clipboard> createClipboard(Selection selection);
std::unique_ptr<SyntheticKeys> createSyntheticKeys();
std::unique_ptr<ForegroundWindow> createForegroundWindow();
std::unique_ptr<KeyboardHookHost> createKeyboardHookHost();
std::unique_ptr<WindowMessageReceiver>
createWindowMessageReceiver(QWidget* window, WindowMessageReceiver::Handler handler);

} // namespace platform::wayland

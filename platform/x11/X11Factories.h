// SPDX-License-Identifier: MIT
// The desktop's services over X11. The program asks for them through the factories of
// platform/ (createClipboard and the others), which pick these when X11 runs.
#pragma once

#include "platform/Clipboard.h"
#include "platform/ForegroundWindow.h"
#include "platform/KeyboardHookHost.h"
#include "platform/SyntheticKeys.h"
#include "platform/WindowMessageReceiver.h"

#include <memory>

namespace platform::x11 {

std::unique_ptr<Clipboard> createClipboard(Selection selection);
std::unique_ptr<SyntheticKeys> createSyntheticKeys();
std::unique_ptr<KeyboardHookHost> createKeyboardHookHost();
std::unique_ptr<ForegroundWindow> createForegroundWindow();
std::unique_ptr<WindowMessageReceiver>
createWindowMessageReceiver(QWidget* window, WindowMessageReceiver::Handler handler);

} // namespace platform::x11

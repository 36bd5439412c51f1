// SPDX-License-Identifier: MIT
// The desktop's services over Wayland. The program asks for them through the factories of
// platform/ (createClipboard and the others), which pick these when Wayland runs.
#pragma once

#include <memory>

namespace platform {
class ForegroundWindow;
class SyntheticKeys;
} // namespace platform

namespace platform::wayland {

std::unique_ptr<SyntheticKeys> createSyntheticKeys();
std::unique_ptr<ForegroundWindow> createForegroundWindow();

} // namespace platform::wayland

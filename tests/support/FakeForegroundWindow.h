// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ForegroundWindow.h"

#include <vector>

namespace testsupport {

// A foreground that a test sets, and that records the windows asked to be activated.
class FakeForegroundWindow final : public platform::ForegroundWindow
{
public:
    std::optional<WindowId> active() override { return current; }
    bool activate(WindowId window) override
    {
        activated.push_back(window);
        current = window;
        return true;
    }
    bool waitUntilActive(WindowId window, std::chrono::milliseconds) override
    {
        return current == window;
    }

    std::optional<WindowId> current;
    std::vector<WindowId> activated;
};

} // namespace testsupport

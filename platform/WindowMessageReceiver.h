// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace platform {

// Receives the messages that the hook library posts to one of our windows from other
// threads (hookshim::postMessage), and hands them to a handler on the program's thread.
class WindowMessageReceiver
{
public:
    using Handler =
        std::function<void(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)>;
    virtual ~WindowMessageReceiver() = default;
    // The id that postMessage takes to reach the window.
    virtual std::uint32_t windowId() const = 0;
};

// Gives window a desktop id (creating its native window, hidden) and routes its messages.
std::unique_ptr<WindowMessageReceiver>
createWindowMessageReceiver(QWidget* window, WindowMessageReceiver::Handler handler);

} // namespace platform

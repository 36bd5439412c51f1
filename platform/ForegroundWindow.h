// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The desktop's foreground window: the one the user types into. Asking for the foreground
// goes through the window manager, which may take a moment to grant it.
class ForegroundWindow
{
public:
    using WindowId = std::uint64_t;

    virtual ~ForegroundWindow() = default;

    // The active window (X11: _NET_ACTIVE_WINDOW; Wayland: the toplevel in the activated
    // state), if there is one.
    virtual std::optional<WindowId> active() = 0;
    // Asks the window manager to activate window; does not wait.
    virtual bool activate(WindowId window) = 0;
    // The window's WM_CLASS: its instance and class names; empty when it has none. A Wayland
    // window has its app id in both.
    struct WindowClass
    {
        std::string instance;
        std::string name;
    };
    virtual WindowClass windowClass(WindowId) { return {}; }
    // Waits until window holds the keyboard focus, where synthesised keys go (X11: the input
    // focus is in it or in a window inside it; Wayland: it is in the activated state); false
    // on timeout or once the window is gone.
    virtual bool waitUntilActive(WindowId window, std::chrono::milliseconds timeout) = 0;
    // The id of a window of this program, from the toolkit's native id of it (an X window id
    // is both). None where the desktop's list of windows does not tell which are ours.
    virtual std::optional<WindowId> ownWindow(std::uint64_t nativeId) { return nativeId; }
};

std::unique_ptr<ForegroundWindow> createForegroundWindow();

} // namespace platform

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace clipboard::ui {

// The desktop services of the paste hot key: which application the user was in, and
// pasting into it. The program uses the desktop's own; tests record what is asked.
class ClipboardDesktop
{
public:
    using WindowId = std::uint64_t;

    virtual ~ClipboardDesktop() = default;

    // The window that has the keyboard focus, if any.
    virtual std::optional<WindowId> activeWindow() = 0;
    // Gives the foreground back to window.
    virtual void activate(WindowId window) = 0;
    // The id of a window of this program, from the toolkit's native id of it; none where the
    // desktop cannot name the windows of this program (a Wayland compositor's toplevel list).
    virtual std::optional<WindowId> ownWindow(std::uint64_t nativeId) = 0;
    // Puts text on the clipboard, where it stays. With a target, also makes the target the
    // active window, presses Ctrl+V there and returns once the application has fetched the
    // text. False when something on the way failed; the text is on the clipboard anyway.
    // inputTime: the desktop's time of the user's input that chose the text, 0 if unknown.
    virtual bool pasteBack(std::optional<WindowId> target, const std::string& text,
                           std::uint32_t inputTime) = 0;
};

} // namespace clipboard::ui

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ForegroundWindow;

// How a terminal emulator takes text from us. In a terminal, Ctrl+C, Ctrl+V, Ctrl+Z,
// Ctrl+backslash and Ctrl+D reach the program running in it as signals or control characters, so
// nothing that types them may be sent there; text goes in through the terminal's own paste instead,
// which hands it over as one bracketed paste.
enum class TerminalPaste
{
    ClipboardCtrlShiftV, // Ctrl+Shift+V pastes CLIPBOARD
    PrimaryShiftInsert,  // Shift+Insert pastes PRIMARY (xterm and the rxvt family)
};

// Terminal emulators by window class (WM_CLASS instance or class on X11, the app id on Wayland;
// case ignored): the common ones, and the user's own list. Each entry of the user's list is a
// class name or app id, with ":primary" behind it for a terminal that pastes PRIMARY with
// Shift+Insert; entries are separated by commas or white space.
class TerminalWindows
{
public:
    TerminalWindows() = default;
    explicit TerminalWindows(std::string_view userList);

    // How the window of this class pastes, when it is a terminal.
    std::optional<TerminalPaste> paste(std::string_view instance, std::string_view wmClass) const;

private:
    struct Entry
    {
        std::string name; // lower case
        TerminalPaste paste;
    };
    std::vector<Entry> m_user;
};

// How window pastes when it is a terminal, by its class (WM_CLASS or app id), the user's list
// beside the known.
std::optional<TerminalPaste> terminalPasteOf(ForegroundWindow& windows, std::uint64_t window,
                                             std::string_view userList);

} // namespace platform

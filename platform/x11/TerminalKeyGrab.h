// SPDX-License-Identifier: MIT
#pragma once

#include "platform/x11/KeyMapping.h"
#include "platform/x11/XErrorTrap.h"

#include <X11/Xlib.h>

#include <mutex>
#include <string>
#include <vector>

namespace platform::x11 {

// Keeps the program's own Ctrl chords from terminal windows. The keyboard hook only records
// keys, so a hot key also reaches the focused window, and a terminal hands it to the program
// running in it: Ctrl+back-quote as NUL, Ctrl+slash as ^_, Ctrl+comma as a comma.
//
// Once a terminal has had the focus, its window carries a passive grab of each chord, in
// synchronous keyboard mode: a press of the chord there comes to this connection instead and
// freezes the keyboard. A hook reading thread, which also waits on this connection, lets the
// keyboard go at once, the press kept from the window. Keys typed meanwhile, the user's and
// our own synthesised ones alike, wait in the server and follow in order; none is lost. The
// keyboard hook records the press as any other.
//
// Other windows are never grabbed: there the hot keys reach the application as they always
// did. Thread-safe: the main thread configures, the hook's reading threads report.
class TerminalKeyGrab
{
public:
    TerminalKeyGrab() = default;
    ~TerminalKeyGrab();
    TerminalKeyGrab(const TerminalKeyGrab&) = delete;
    TerminalKeyGrab& operator=(const TerminalKeyGrab&) = delete;

    // Opens the connection the grabs belong to; false when the display cannot be reached.
    bool open();
    // Its descriptor for the reading threads' poll, -1 before open().
    int connection() const;

    // Ctrl with each of these virtual keys is kept; userTerminals extends the known terminal
    // classes (TerminalWindows). No keys: nothing is grabbed.
    void configure(std::vector<int> ctrlKeys, std::string userTerminals);
    // Lets go of every grab and forgets the configuration.
    void stop();

    // The hook's reading threads: the focus moved to window (0: none).
    void focusChanged(Window window);
    // The keyboard's layout changed: the chords may sit on other keys.
    void layoutChanged();
    // A reading thread, when the connection has something to read: lets the keyboard go
    // after a press that froze it. Every other call does the same after its round trips,
    // which may have read such a press off the connection.
    void service();

    // For tests: the windows that carry the grab.
    std::vector<Window> grabbedWindows() const;

private:
    void letGo();
    void readKeys();
    bool isTerminal(Window window);
    void grab(Window window);
    void ungrabAll();

    mutable std::mutex m_mutex;
    DisplayHandle m_display;
    std::vector<int> m_ctrlKeys;
    std::string m_userTerminals;
    KeyTable m_table;
    std::vector<int> m_keycodes;       // the keycodes the chords' keys are on, in any group
    std::vector<unsigned> m_modifiers; // Ctrl, with every combination of the lock modifiers
    std::vector<Window> m_grabbed;     // terminals that had the focus, the latest last; some
                                       // may be gone
    Window m_focus = 0;
};

} // namespace platform::x11

// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace app {

// `Quiller --hotkey NAME`: hands the hot key to the running program over its command socket
// and returns the exit code (0 when it took it; 1 when no program runs; 2 for a wrong
// command line). nullopt when the command line asks for something else (a normal start).
std::optional<int> runHotKeyCommand(int argc, char** argv);

// The command socket of the program on this desktop.
std::string commandSocketPath();

// Where the program writes down the chords it has bound with the compositor, beside the
// command socket (so per user and desktop).
std::string boundChordsPath();

} // namespace app

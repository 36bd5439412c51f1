// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// Whether a start request reached the desktop, and why not when it did not.
struct LaunchOutcome
{
    bool started = false;
    std::string reason; // for the user: "it does not exist", ...

    static LaunchOutcome ok() { return {true, {}}; }
    static LaunchOutcome failed(std::string why) { return {false, std::move(why)}; }
};

// Starting programs and documents the way the desktop does. Plain C++ so that the logic
// that decides what to start can be tested against a recording fake.
class Launcher
{
public:
    virtual ~Launcher() = default;

    // Starts an executable file detached, with these arguments (each one argument, no shell),
    // in workingDirectory (the program's own when empty).
    virtual LaunchOutcome startProgram(const std::string& program,
                                       const std::vector<std::string>& arguments,
                                       const std::string& workingDirectory) = 0;
    // Opens a file with the application the desktop associates with its type.
    virtual LaunchOutcome openDocument(const std::string& path,
                                       const std::string& workingDirectory) = 0;
    // Opens a file, whatever its type, in the desktop's default text editor.
    virtual LaunchOutcome openInTextEditor(const std::string& path,
                                           const std::string& workingDirectory) = 0;
    // Shows a folder in the desktop's file manager.
    virtual LaunchOutcome openFolder(const std::string& folder) = 0;
};

} // namespace platform

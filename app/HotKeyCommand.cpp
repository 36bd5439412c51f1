// SPDX-License-Identifier: MIT
#include "app/HotKeyCommand.h"

#include "hotkeys/HotKeyNames.h"
#include "hotkeys/ui/HotKeyCommands.h"
#include "platform/CommandSocket.h"
#include "platform/InstanceLock.h"

#include <iostream>
#include <string_view>

namespace app {

std::string commandSocketPath()
{
    // One socket per program name and desktop, so the command reaches the instance on the caller's
    // desktop.
    return platform::InstanceLock::socketPathFor("scrivlet",
                                                 platform::InstanceLock::currentDesktop());
}

std::string boundChordsPath()
{
    std::string path =
        platform::InstanceLock::pathFor("scrivlet", platform::InstanceLock::currentDesktop());
    // Replaces the last five characters, the length of ".lock", so "x.lock" becomes "x.chords"
    // beside it.
    path.replace(path.size() - std::string(".lock").size(), std::string::npos, ".chords");
    return path;
}

std::optional<int> runHotKeyCommand(int argc, char** argv)
{
    // Anything but "--hotkey" as the first argument, including no argument at all, is a normal
    // start.
    if (argc < 2 || std::string_view(argv[1]) != "--hotkey")
        return std::nullopt;
    // The user's terminal or the compositor's log is all there is to tell: no window.
    if (argc != 3) {
        std::cerr << "Usage: Quiller --hotkey NAME, where NAME is one of: "
                  << hotkeys::hotKeyNameList() << "\n";
        return 2;
    }
    const std::string name = argv[2];
    if (!hotkeys::findHotKey(name)) {
        std::cerr << "Quiller: unknown hot key \"" << name
                  << "\"; the hot keys are: " << hotkeys::hotKeyNameList() << "\n";
        return 2;
    }
    std::string error;
    // Waits at most five seconds; no answer leaves error filled in and gives exit code 1.
    const std::optional<std::string> answer =
        platform::sendCommand(commandSocketPath(), hotkeys::ui::HotKeyCommands::request(name),
                              std::chrono::seconds(5), error);
    if (!answer) {
        std::cerr << "Quiller: Scrivlet is not running on this desktop (" << error << ")\n";
        return 1;
    }
    // Both "ok" and "off" count as taken; any other reply is printed as the error.
    if (*answer == "ok" || *answer == "off")
        return 0;
    std::cerr << "Quiller: " << *answer << "\n";
    return 1;
}

} // namespace app

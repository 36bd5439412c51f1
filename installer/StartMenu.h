// SPDX-License-Identifier: MIT
#pragma once

#include "installer/UserFolders.h"

#include <cstdint>
#include <string>

namespace installer {

// Where the program's menu entries go, and what they start.
struct ShortcutPlan
{
    bool make = false;            // false: no folder and no entry at all
    std::string groupFolder;      // created
    std::string groupLink;        // the entry in the group folder
    std::string startupLink;      // empty when the package does not ask for one
    std::string target;           // the installed program
    std::string workingDirectory; // the target's folder
};

// The Start-menu table by the packed Windows version (GetVersion): the Windows 95 family (bit
// 31) uses the Windows directory's own Start Menu; NT 4.0 and 2000 the All Users profile on
// the Windows directory's drive; later versions get no shortcut. Paths use backslashes.
ShortcutPlan windowsShortcutPlan(std::uint32_t version, const std::string& windowsDirectory,
                                 const std::string& applicationFolder,
                                 const std::string& productName, const std::string& programName,
                                 bool startupShortcut);
// The program's name less its last four characters (its extension), and ".lnk".
std::string windowsLinkName(const std::string& programName);

// This platform's row: a folder named after the product in the user's applications menu,
// a desktop entry named after the program, and the Startup entry in the user's autostart
// folder.
ShortcutPlan desktopShortcutPlan(const UserFolders& folders, const std::string& applicationFolder,
                                 const std::string& productName, const std::string& programName,
                                 bool startupShortcut);
// The program's name less its extension, if it has one, and ".desktop".
std::string desktopLinkName(const std::string& programName);

} // namespace installer

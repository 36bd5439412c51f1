// SPDX-License-Identifier: MIT
#include "installer/StartMenu.h"

#include "installer/Destinations.h"

namespace installer {

std::string windowsLinkName(const std::string& programName)
{
    // Exactly four characters are cut whatever they are. "setup.exe" gives "setup.lnk", and a name
    // of four characters or fewer gives just ".lnk".
    const std::size_t keep = programName.size() >= 4 ? programName.size() - 4 : 0;
    return programName.substr(0, keep) + ".lnk";
}

ShortcutPlan windowsShortcutPlan(std::uint32_t version, const std::string& windowsDirectory,
                                 const std::string& applicationFolder,
                                 const std::string& productName, const std::string& programName,
                                 bool startupShortcut)
{
    ShortcutPlan plan;
    // The drive is the first character of windowsDirectory, so "C:\\Windows" gives "C".
    const std::string drive = windowsDirectory.substr(0, 1);
    std::string programs;
    // The low word of GetVersion holds the major version in its low byte and the minor in its high
    // byte, so 0x0004 is 4.0 and 0x0005 is 5.0. Any other value returns a plan with make false.
    if (version & 0x80000000u)
        programs = windowsDirectory + "\\Start Menu\\Programs";
    else if ((version & 0xFFFFu) == 0x0004)
        programs = drive + ":\\Winnt\\Profiles\\All Users\\Start Menu\\Programs";
    else if ((version & 0xFFFFu) == 0x0005)
        programs = drive + ":\\Documents and Settings\\All Users\\Start Menu\\Programs";
    else
        return plan;
    const std::string link = windowsLinkName(programName);
    plan.make = true;
    plan.groupFolder = programs + "\\" + productName;
    plan.groupLink = plan.groupFolder + "\\" + link;
    if (startupShortcut)
        plan.startupLink = programs + "\\Startup\\" + link;
    plan.target = applicationFolder + "\\" + programName;
    // The working directory is the target up to its last backslash, so "C:\\App\\run.exe" gives
    // "C:\\App".
    plan.workingDirectory = plan.target.substr(0, plan.target.rfind('\\'));
    return plan;
}

std::string desktopLinkName(const std::string& programName)
{
    // A name with no dot, or whose only dot leads (".profile"), is kept whole. Otherwise only the
    // last extension is dropped, so "tool.tar.gz" gives "tool.tar.desktop".
    const std::size_t dot = programName.rfind('.');
    const std::string stem =
        dot == std::string::npos || dot == 0 ? programName : programName.substr(0, dot);
    return stem + ".desktop";
}

ShortcutPlan desktopShortcutPlan(const UserFolders& folders, const std::string& applicationFolder,
                                 const std::string& productName, const std::string& programName,
                                 bool startupShortcut)
{
    ShortcutPlan plan;
    const std::string link = desktopLinkName(programName);
    plan.make = true;
    plan.groupFolder = joinPath(folders.dataHome + "/applications", productName);
    plan.groupLink = joinPath(plan.groupFolder, link);
    if (startupShortcut)
        plan.startupLink = joinPath(folders.configHome + "/autostart", link);
    plan.target = joinPath(applicationFolder, programName);
    // Unlike the Windows plan, the working directory is the application folder itself, not a path
    // cut from the target.
    plan.workingDirectory = applicationFolder;
    return plan;
}

} // namespace installer

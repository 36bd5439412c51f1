// SPDX-License-Identifier: MIT
#pragma once

#include "installer/StartMenu.h"

#include <functional>
#include <optional>
#include <string>

namespace installer {

// The Exec value that starts program with no arguments: quoted when it holds a reserved
// character, with the desktop-entry escapes; none when it holds a control character.
std::optional<std::string> execValue(const std::string& program);
// A string value with its escapes; none when it holds a control character other than those
// that have one.
std::optional<std::string> stringValue(const std::string& text);

// A desktop entry that starts target in workingDirectory, shown as name.
std::string desktopEntryText(const std::string& name, const std::string& exec,
                             const std::string& path);

// Writes one menu entry, as the link step does: each step that fails is reported with its
// fixed message ("SetPath failed!", "SetWorkingFolder failed!", "Save failed!") and the next
// step still runs; an entry that cannot be saved is not made.
void createLink(const std::string& name, const std::string& target, const std::string& linkPath,
                const std::string& workingDirectory,
                const std::function<void(const std::string&)>& report);

// Creates the group folder and the entries of the plan.
void createShortcuts(const ShortcutPlan& plan, const std::string& name,
                     const std::function<void(const std::string&)>& report);

} // namespace installer

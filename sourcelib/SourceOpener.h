// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Launcher.h"
#include "sourcelib/SourceEntry.h"

#include <string>

namespace sourcelib {

// Opens a catalogued file as its open-with code says, in the folder of its path. "txt" means
// the text editor of the preferences: "notepad" stands for the desktop's default text editor,
// any other editorPath is a program given the file as its one argument. Any other code,
// an empty one included, opens the file with the application associated with its type.
platform::LaunchOutcome openSource(platform::Launcher& launcher, const SourceEntry& entry,
                                   const std::string& editorPath);

// The folder that "Explore" shows for a file: the part of its path before the last '/';
// "/" for a file in the root folder, and "." (the program's working folder) for a bare name.
std::string folderToExplore(const std::string& path);

platform::LaunchOutcome exploreFolderOf(platform::Launcher& launcher, const std::string& path);

} // namespace sourcelib

// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace base {

// Where the program keeps its data file, its hook record and its help page: the current
// directory (its application folder when started from its menu entry), unless the program
// lives in a system folder (under /usr, or one the user cannot write). Then it is the user's
// own folder, never the current directory of whoever started it.
std::string chooseDataFolder(const std::string& programFolder, const std::string& currentDirectory,
                             const std::string& userFolder, bool programFolderWritable);

// Makes the user's folder and puts the help page from the program's folder into it when it is
// missing there or differs. False when the folder cannot be made.
bool preparePerUserFolder(const std::string& folder, const std::string& programFolder);

} // namespace base

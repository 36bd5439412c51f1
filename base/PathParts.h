// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace base {

// Paths as the user typed or chose them, split at their last '/'. A separator in the first
// character does not count: "/edit" has no folder part, like "edit".

// True when the path has a '/' after its first character.
bool hasFolderPart(std::string_view path);
// The path up to its last '/', that '/' excluded; empty when it has no folder part.
std::string folderPart(std::string_view path);
// What follows the last '/'; the whole path when it has none.
std::string fileNamePart(std::string_view path);

} // namespace base

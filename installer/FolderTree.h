// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

// The "drives" the folder picker offers: "/" always, first, and every other mounted volume of
// a real file system the user can write, sorted. mounts is the text of /proc/self/mounts.
std::vector<std::string> installRoots(std::string_view mounts,
                                      const std::function<bool(const std::string&)>& writable);
std::vector<std::string> installRootsOfThisSystem();

// The path of a tree item: the drive, then each item's text below the top-level one, from the
// top down (the top-level item alone gives the drive). Any depth and length.
std::string selectedPath(const std::string& drive, const std::vector<std::string>& itemsBelowTop);

// The folders directly in path, "." and ".." left out, sorted; none when it cannot be listed.
std::vector<std::string> subfolders(const std::string& path);

} // namespace installer

// SPDX-License-Identifier: MIT
#include "installer/FolderTree.h"

#include "installer/Destinations.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace installer {

namespace {

// Kernel and virtual file systems nobody installs programs into.
bool isVirtual(const std::string& type)
{
    // Supplies the folder picker's data: installRoots filters a mount table down to writable real
    // volumes, selectedPath builds a path from tree item texts, and subfolders lists one level of
    // a folder. installRootsOfThisSystem feeds installRoots the live /proc/self/mounts text and an
    // access check; if that file cannot be read, only "/" is offered.
    static const std::set<std::string> types = {
        "proc",       "sysfs",   "devpts",    "devtmpfs",   "cgroup",      "cgroup2",
        "mqueue",     "debugfs", "tracefs",   "securityfs", "pstore",      "bpf",
        "configfs",   "fusectl", "hugetlbfs", "autofs",     "binfmt_misc", "efivarfs",
        "rpc_pipefs", "nsfs",    "ramfs",     "overlay"};
    return types.count(type) > 0;
}

// Mount points escape spaces and a few other characters as octal.
std::string unescape(const std::string& field)
{
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash followed by three octal digits stands for one byte, so "/media/My\040Disk"
        // becomes "/media/My Disk"; any other backslash is kept as it is.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string digits = field.substr(i + 1, 3);
            if (digits.size() == 3 && std::all_of(digits.begin(), digits.end(),
                                                  [](char c) { return c >= '0' && c <= '7'; })) {
                text += static_cast<char>(std::stoi(digits, nullptr, 8));
                i += 3;
                continue;
            }
        }
        text += field[i];
    }
    return text;
}

} // namespace

std::vector<std::string> installRoots(std::string_view mounts,
                                      const std::function<bool(const std::string&)>& writable)
{
    std::set<std::string> others;
    std::istringstream lines{std::string(mounts)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, point, type;
        // A line without a device, a mount point and a type is skipped.
        if (!(fields >> device >> point >> type))
            continue;
        point = unescape(point);
        // The root is skipped here because it is always added first; relative points and virtual
        // types are dropped.
        if (point == "/" || point.empty() || point.front() != '/' || isVirtual(type))
            continue;
        if (writable(point))
            others.insert(point);
    }
    std::vector<std::string> roots{"/"};
    roots.insert(roots.end(), others.begin(), others.end());
    return roots;
}

std::vector<std::string> installRootsOfThisSystem()
{
    std::ifstream file("/proc/self/mounts");
    std::stringstream text;
    text << file.rdbuf();
    return installRoots(text.str(), [](const std::string& point) {
        // A point counts as writable only when the process may both write to it and enter it.
        return ::access(point.c_str(), W_OK | X_OK) == 0;
    });
}

std::string selectedPath(const std::string& drive, const std::vector<std::string>& itemsBelowTop)
{
    std::string path = drive;
    // Example: drive "/" with the items home and me gives "/home/me".
    for (const std::string& item : itemsBelowTop)
        path = joinPath(path, item);
    return path;
}

std::vector<std::string> subfolders(const std::string& path)
{
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator it(path, error), end;
    // A listing error, whether on opening or on advancing, ends the loop and keeps the names found
    // so far.
    for (; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        // is_directory follows symbolic links, so a link to a folder is listed; an entry whose
        // type cannot be read is left out.
        if (it->is_directory(typeError))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace installer

// SPDX-License-Identifier: MIT
#include "installer/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace installer {

namespace fs = std::filesystem;

namespace {

bool isAbsolute(const char* value)
{
    // A null pointer counts as not absolute, so an unset variable and a relative value are treated
    // alike.
    return value && value[0] == '/';
}

} // namespace

UserFolders userFolders(const EnvironmentLookup& lookup)
{
    UserFolders folders;
    const char* home = lookup("HOME");
    if (isAbsolute(home)) {
        folders.home = home;
    } else if (const passwd* entry = ::getpwuid(::getuid()); entry && isAbsolute(entry->pw_dir)) {
        folders.home = entry->pw_dir;
    } else {
        folders.home.assign(1, '/');
    }
    const char* data = lookup("XDG_DATA_HOME");
    // The XDG fallbacks are built from home before home is normalised, and each is normalised
    // below.
    folders.dataHome = isAbsolute(data) ? std::string(data) : folders.home + "/.local/share";
    const char* config = lookup("XDG_CONFIG_HOME");
    folders.configHome = isAbsolute(config) ? std::string(config) : folders.home + "/.config";
    // Each value here already starts with '/', so only normalisation applies: "/home/u/./" becomes
    // "/home/u".
    folders.home = absoluteFolder(folders.home, "/", "/");
    folders.dataHome = absoluteFolder(folders.dataHome, "/", "/");
    folders.configHome = absoluteFolder(folders.configHome, "/", "/");
    return folders;
}

UserFolders userFoldersOfThisProcess()
{
    return userFolders([](const char* name) { return std::getenv(name); });
}

std::string absoluteFolder(const std::string& text, const std::string& home,
                           const std::string& base)
{
    fs::path path;
    // Only "~" alone and a "~/" prefix expand, so "~user" is treated as a relative name under
    // base.
    if (text == "~")
        path = home;
    else if (text.rfind("~/", 0) == 0)
        path = fs::path(home) / text.substr(2);
    else if (!text.empty() && text.front() == '/')
        path = text;
    else
        path = fs::path(base) / text;
    // lexically_normal folds "." and ".." without touching the disk, so symbolic links are not
    // resolved. The loop keeps a lone "/". Example: base "/tmp" and text "a/../b/" give "/tmp/b".
    std::string normal = path.lexically_normal().string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

bool canCreateOrWrite(const std::string& folder)
{
    fs::path path = folder;
    std::error_code error;
    // Climbs toward the root until a path exists. Reaching a root or an empty path that does not
    // exist gives false, and an error from exists counts as absence.
    while (!fs::exists(path, error)) {
        if (!path.has_relative_path())
            return false;
        path = path.parent_path();
    }
    // The nearest existing ancestor must be a directory this process may add entries to (write)
    // and enter (execute), as access checks with the real user ID.
    return fs::is_directory(path, error) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::string proposedFolder(const std::string& packaged, const std::string& productName,
                           const UserFolders& folders, const std::string& currentDirectory,
                           const std::function<bool(const std::string&)>& writable)
{
    const std::string folder = absoluteFolder(packaged, folders.home, currentDirectory);
    // An empty packaged default is never proposed, even though absoluteFolder would turn it into
    // currentDirectory.
    if (!packaged.empty() && writable(folder))
        return folder;
    // The fallback treats productName as a relative path under dataHome and is returned without a
    // writability check.
    return absoluteFolder(productName, folders.home, folders.dataHome);
}

} // namespace installer

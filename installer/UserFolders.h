// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

namespace installer {

// The folders of the user the installer runs as.
struct UserFolders
{
    std::string home;
    std::string dataHome;   // $XDG_DATA_HOME, else home/.local/share
    std::string configHome; // $XDG_CONFIG_HOME, else home/.config
};

using EnvironmentLookup = std::function<const char*(const char*)>;

// From the environment; HOME unset or relative falls back to the password database's home.
// XDG variables that are unset or relative are ignored, as the base-directory rules say.
UserFolders userFolders(const EnvironmentLookup& lookup);
UserFolders userFoldersOfThisProcess();

// A folder the user typed or the package proposes, as an absolute path: "~" and "~/..." are
// the home folder, a relative path is taken from base; "." and ".." parts and trailing
// separators are dropped.
std::string absoluteFolder(const std::string& text, const std::string& home,
                           const std::string& base);

// True when the folder exists and is writable, or would be created under the nearest existing
// folder above it, which is writable.
bool canCreateOrWrite(const std::string& folder);

// The application folder proposed at start: the package's default made absolute, or, when the
// user cannot write there, the product's folder in the user's data folder.
std::string proposedFolder(const std::string& packaged, const std::string& productName,
                           const UserFolders& folders, const std::string& currentDirectory,
                           const std::function<bool(const std::string&)>& writable);

} // namespace installer

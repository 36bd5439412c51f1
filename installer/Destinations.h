// SPDX-License-Identifier: MIT
#pragma once

#include "installer/Package.h"

#include <optional>
#include <string>

namespace installer {

// The folders a package's destination codes stand for on this system.
struct InstallPlaces
{
    // 0: the application folder the user chose.
    std::string applicationFolder;
    // 1: the user's data folder, the counterpart of the Windows directory.
    std::string dataFolder;
    // 2: where the installed program's loader finds its libraries. The program looks for them
    // beside its own file, so this is the application folder too.
    std::string libraryFolder() const { return applicationFolder; }
};

// folder and name with one separator between them.
std::string joinPath(const std::string& folder, const std::string& name);

// "<folder>/<name>" for destinations 0, 1 and 2; none for any other code.
std::optional<std::string> destinationPath(const InstallPlaces& places, const PackageEntry& entry);

// The file list's second column: "<Application directory>" for 0, "<Windows directory>" for 1,
// "<Windows system directory>" for any other code.
const char* destinationLabel(std::uint32_t destination);

} // namespace installer

// SPDX-License-Identifier: MIT
#include "installer/Destinations.h"

#include "installer/PackageLayout.h"

namespace installer {

// Turns a record's destination code into a full path under the install folders, and a code into
// its list label. joinPath adds a slash only when folder is not empty and does not already end in
// one, so ("/opt/", "a") gives "/opt/a".
std::string joinPath(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::optional<std::string> destinationPath(const InstallPlaces& places, const PackageEntry& entry)
{
    switch (entry.destination) {
    case DEST_APPLICATION:
        return joinPath(places.applicationFolder, entry.name);
    case DEST_WINDOWS:
        return joinPath(places.dataFolder, entry.name);
    case DEST_SYSTEM:
        return joinPath(places.libraryFolder(), entry.name);
    // Any other code gives no path, and copyFiles reports and skips such a record.
    default:
        return std::nullopt;
    }
}

const char* destinationLabel(std::uint32_t destination)
{
    switch (destination) {
    case DEST_APPLICATION:
        return "<Application directory>";
    case DEST_WINDOWS:
        return "<Windows directory>";
    default:
        return "<Windows system directory>";
    }
}

} // namespace installer

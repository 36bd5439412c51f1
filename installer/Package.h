// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace installer {

// The package's fixed header, its texts up to their terminators.
struct PackageHeader
{
    std::string productName;
    std::string companyName;
    std::string defaultFolder;
    std::uint32_t fileCount = 0;
    std::uint32_t tableEnd = 0; // kept, never used: every record carries an absolute offset
    std::uint32_t programIndex = 0;
    std::uint32_t startupShortcut = 0;
    std::uint32_t showLicense = 0;

    bool operator==(const PackageHeader&) const = default;
};

// One file of the package: its name, where it goes, and where its bytes are in the
// installer's file.
struct PackageEntry
{
    std::string name;
    std::uint32_t destination = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;

    bool operator==(const PackageEntry&) const = default;
};

// What the reader takes from a package: header, table and the licence text (entry 0's bytes;
// empty when the package holds no file).
struct Package
{
    PackageHeader header;
    std::vector<PackageEntry> entries;
    std::string licenseText;
};

} // namespace installer

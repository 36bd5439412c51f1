// SPDX-License-Identifier: MIT
#pragma once

#include "base/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

// One file to pack: the name it is installed under, where it goes, where it is read from.
struct PackedFile
{
    std::string name;
    std::uint32_t destination = 0;
    std::string sourcePath;
};

// What a package is made of. The first file is the licence text.
struct PackageSpec
{
    std::string productName;
    std::string companyName;
    std::string defaultFolder;
    std::uint32_t programIndex = 0;
    std::uint32_t startupShortcut = 0;
    std::uint32_t showLicense = 1;
    std::vector<PackedFile> files;
};

// The header and file table of a package that starts at packageOffset and holds files of
// these sizes, back to back after the table; text fields are filled with 0xCC after their
// terminator. Fails when a text does not fit its field or the package outgrows 32-bit offsets.
base::Result<std::string> packageHead(const PackageSpec& spec,
                                      const std::vector<std::uint64_t>& sizes,
                                      std::uint64_t packageOffset);

// Writes the installer: the program padded with zeros to packageOffset, then the package.
// Fails, writing nothing, when the program is larger than packageOffset.
base::Status writeInstaller(const std::string& programPath, const PackageSpec& spec,
                            const std::string& outputPath, std::uint64_t packageOffset);

// The manifest the build hands to the packer: one setting per line, "#" starts a comment.
//   product <name>          company <name>        folder <default folder>
//   program <index>         startup <0|1>         license <0|1>
//   file <destination> <name> <source path>   (the first file is the licence text)
base::Result<PackageSpec> parseManifest(std::string_view text);

} // namespace installer

// SPDX-License-Identifier: MIT
#pragma once

#include "base/Result.h"
#include "installer/ByteSource.h"
#include "installer/Package.h"
#include "installer/PackageLayout.h"

#include <cstdint>
#include <string_view>

namespace installer {

// Reads the header, the file table and the licence text of the package that starts at
// packageOffset (the installer uses PACKAGE_OFFSET; the table follows the header directly).
// A damaged or hostile package is refused with the reason, before anything is installed:
// a header or table cut short, a text field with no terminator within its width, a file count
// the file cannot hold, a record whose bytes lie outside the file's data area or whose sizes
// add up to more than that area, a file name that is not a plain name in one folder, a product
// name that cannot name a menu folder, a program index outside the table.
base::Result<Package> readPackage(const ByteSource& source,
                                  std::uint64_t packageOffset = PACKAGE_OFFSET);

// A name that stays inside the folder it is written to: not empty, no separator, no "..".
bool isPlainFileName(std::string_view name);

} // namespace installer

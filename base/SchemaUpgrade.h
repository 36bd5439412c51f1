// SPDX-License-Identifier: MIT
#pragma once

#include "base/Status.h"

#include <string>

namespace base {

class Database;

namespace schema {

// Brings tables made by an earlier schema to the current one, keeping every row. Today that
// is the path columns of SourceLib and EnvApps, which used to refuse paths longer than 120
// and 100 characters. A table already current is left untouched, so this is cheap to call
// on every open. All or nothing: on failure the file is as it was.
Status upgrade(Database& db);

} // namespace schema

// Opens the data file at path and upgrades it as above.
Status upgradeDataFile(const std::string& path);

} // namespace base

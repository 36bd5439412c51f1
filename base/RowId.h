// SPDX-License-Identifier: MIT
#pragma once

#include "base/Database.h"

#include <string>

namespace base {

// The key of a row as the data file holds it. This program numbers its rows with whole numbers,
// but a file edited with another tool may hold a text in an id column ('abc'), or a fraction or
// a blob. A whole number or a text is carried as it is, bound as it is, and so names exactly
// the row it came from. Anything else (the empty alternative) names no row: such a row is
// shown, but never removed, opened or launched by its id.
using RowId = SqlValue;

// The id in the given column of the current row.
RowId rowIdAt(const SqlRow& row, int column);
// True when the id names its row exactly.
bool isUsable(const RowId& id);
// The id as a log line or a message shows it: 12, 'abc', or "an id that is neither".
std::string describe(const RowId& id);
// What the user is told when a row's id names no row exactly; thing is "environment",
// "source file", ...
std::string unusableIdMessage(const std::string& thing);

} // namespace base

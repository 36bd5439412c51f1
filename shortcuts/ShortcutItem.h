// SPDX-License-Identifier: MIT
#pragma once

#include "base/FieldWidth.h"

#include <cstdint>
#include <string>

namespace shortcuts {

// One shortcut: the abbreviation the user types, a description for the list, and the text
// that replaces the abbreviation.
struct ShortcutItem
{
    std::int64_t id = -1; // the row's s_id for items loaded from the data file
    std::string shortcut;
    std::string description;
    std::string text;
};

// The table's columns and the most characters each holds.
inline constexpr base::FieldWidth kShortcutWidth{"shortcut", 12};
inline constexpr base::FieldWidth kDescriptionWidth{"description", 64};
inline constexpr base::FieldWidth kTextWidth{"text", 255};

} // namespace shortcuts

// SPDX-License-Identifier: MIT
#pragma once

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

// Column widths, in characters.
inline constexpr std::size_t kShortcutWidth = 12;
inline constexpr std::size_t kDescriptionWidth = 64;
inline constexpr std::size_t kTextWidth = 255;

// Characters (code points) of a UTF-8 text, as the data file counts them.
std::size_t characterCount(const std::string& utf8);

} // namespace shortcuts

// SPDX-License-Identifier: MIT
#pragma once

#include "base/Status.h"

#include <cstddef>
#include <string>

namespace base {

// A text column of the data file and the most characters (for paths: bytes, as the system
// counts them) it holds. Values that do not fit are refused as a whole, never cut.
struct FieldWidth
{
    enum class Unit
    {
        Characters,
        Bytes
    };
    const char* what; // "environment name", "path", ... as the user knows the field
    std::size_t width;
    Unit unit = Unit::Characters;

    // The length of value in this field's unit.
    std::size_t lengthOf(const std::string& value) const;
};

// The width of a column of paths.
inline constexpr std::size_t kPathBytes = 4096;

// Ok when value fits; otherwise the message that tells the user which field is too long.
Status checkWidth(const std::string& value, FieldWidth field);

// "The <what> holds at most <width> characters." (or "bytes.")
std::string widthMessage(FieldWidth field);

} // namespace base

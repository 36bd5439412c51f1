// SPDX-License-Identifier: MIT
#pragma once

#include "app/Status.h"

#include <cstddef>
#include <string>

namespace app {

// A text column of the data file and the most characters it holds. Values that do not fit
// are refused as a whole, never cut.
struct FieldWidth
{
    const char* what; // "environment name", "path", ... as the user knows the field
    std::size_t width;
};

// Ok when value fits; otherwise the message that tells the user which field is too long.
Status checkWidth(const std::string& value, FieldWidth field);

// "The <what> holds at most <width> characters."
std::string widthMessage(FieldWidth field);

} // namespace app

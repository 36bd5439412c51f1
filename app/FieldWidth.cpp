// SPDX-License-Identifier: MIT
#include "app/FieldWidth.h"

#include "app/PathParts.h"

namespace app {

std::string widthMessage(FieldWidth field)
{
    return "The " + std::string(field.what) + " holds at most " + std::to_string(field.width) +
           " characters.";
}

Status checkWidth(const std::string& value, FieldWidth field)
{
    // Compares characterCount's result, not the byte size, with the width: a 12-character path
    // against width 10 gives "The path holds at most 10 characters. This one has 12; please
    // shorten it."
    const std::size_t count = characterCount(value);
    if (count <= field.width)
        return Status::ok();
    return Status::error(widthMessage(field) + " This one has " + std::to_string(count) +
                         "; please shorten it.");
}

} // namespace app

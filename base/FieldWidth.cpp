// SPDX-License-Identifier: MIT
#include "base/FieldWidth.h"

#include "base/Utf8.h"

namespace base {

std::size_t FieldWidth::lengthOf(const std::string& value) const
{
    // Bytes fields count the string's raw size; all others go through characterCount.
    return unit == Unit::Bytes ? value.size() : characterCount(value);
}

std::string widthMessage(FieldWidth field)
{
    return "The " + std::string(field.what) + " holds at most " + std::to_string(field.width) +
           (field.unit == FieldWidth::Unit::Bytes ? " bytes." : " characters.");
}

Status checkWidth(const std::string& value, FieldWidth field)
{
    const std::size_t count = field.lengthOf(value);
    // A value of exactly width fits. Example: width 32 with a value of 40 gives "... holds at most
    // 32 characters. This one has 40; please shorten it."
    if (count <= field.width)
        return Status::ok();
    return Status::error(widthMessage(field) + " This one has " + std::to_string(count) +
                         "; please shorten it.");
}

} // namespace base

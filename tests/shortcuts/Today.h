// SPDX-License-Identifier: MIT
// Today's date as a date placeholder writes it, for checking a text expanded just now.
#pragma once

#include <ctime>
#include <string>

namespace testsupport {

// Today as "yyyy-MM-dd" in local time.
inline std::string today()
{
    const std::time_t now = std::time(nullptr);
    char text[16] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d", std::localtime(&now));
    return text;
}

} // namespace testsupport

// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

namespace testsupport {

// How often what occurs in text (a program's log, say), overlapping occurrences included.
inline std::size_t countOf(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

} // namespace testsupport

// SPDX-License-Identifier: MIT
#include "shortcuts/ShortcutItem.h"

namespace shortcuts {

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each code point counts
// once.
std::size_t characterCount(const std::string& utf8)
{
    std::size_t count = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

} // namespace shortcuts

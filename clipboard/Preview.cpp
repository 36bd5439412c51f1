// SPDX-License-Identifier: MIT
#include "clipboard/Preview.h"

namespace clipboard {

std::string previewOf(std::string_view text, std::size_t maxCharacters)
{
    std::size_t end = 0;
    std::size_t characters = 0;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') {
        const bool continuation = (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80;
        if (!continuation && characters++ == maxCharacters)
            break;
        ++end;
    }
    std::string preview(text.substr(0, end));
    if (end < text.size())
        preview += "\u2026";
    return preview;
}

} // namespace clipboard

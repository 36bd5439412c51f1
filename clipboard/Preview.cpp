// SPDX-License-Identifier: MIT
#include "clipboard/Preview.h"

#include "base/Utf8.h"

namespace clipboard {

std::string previewOf(std::string_view text, std::size_t maxCharacters)
{
    // The cut comes first, so that a long first line is read no further than the preview.
    std::string_view shown = base::firstCharacters(text, maxCharacters);
    shown = shown.substr(0, shown.find_first_of("\r\n"));
    std::string preview(shown);
    if (shown.size() < text.size())
        preview += "\u2026";
    return preview;
}

} // namespace clipboard

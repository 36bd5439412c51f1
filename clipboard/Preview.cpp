// SPDX-License-Identifier: MIT
#include "clipboard/Preview.h"

#include "base/Utf8.h"

namespace clipboard {

std::string previewOf(std::string_view text, std::size_t maxCharacters)
{
    // The cut comes first, so that a long first line is read no further than the preview.
    std::string_view shown = base::firstCharacters(text, maxCharacters);
    const std::size_t lineEnd = shown.find_first_of("\r\n");
    std::string preview(shown.substr(0, lineEnd));
    if (lineEnd != std::string_view::npos)
        preview += " \u23CE\u2026";
    else if (shown.size() < text.size())
        preview += "\u2026";
    return preview;
}

std::string toolTipOf(std::string_view text, std::size_t maxCharacters)
{
    const std::string_view shown = base::firstCharacters(text, maxCharacters);
    std::string tip(shown);
    if (shown.size() < text.size())
        tip += "\u2026";
    return tip;
}

} // namespace clipboard

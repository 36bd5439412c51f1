// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace clipboard {

// What a list shows of a text of any length, on one line: its first line, at most
// maxCharacters UTF-8 characters of it, followed by " ⏎…" when a line break falls within
// those characters, or by "…" when the text is only longer. Reads no further into the text
// than the preview needs.
std::string previewOf(std::string_view text, std::size_t maxCharacters);

// What a tool tip shows of a text: all of it up to maxCharacters UTF-8 characters, then "…".
std::string toolTipOf(std::string_view text, std::size_t maxCharacters);

} // namespace clipboard

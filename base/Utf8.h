// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace base {

// Texts are UTF-8 everywhere below the windows. A character is what the data file counts as
// one: a byte below 0xC0 alone, or a lead byte of 0xC0 or more with the continuation bytes
// (10xxxxxx) that follow it. So invalid bytes count too (a stray continuation byte or a lone
// lead byte is one character each), every byte belongs to exactly one character, and a cut
// after whole characters never splits a sequence.

// The length in characters.
std::size_t characterCount(std::string_view text);
// The first count characters of text (all of it when it is shorter). Reads no further than
// the cut.
std::string_view firstCharacters(std::string_view text, std::size_t count);
// The first count characters of text, one view each.
std::vector<std::string_view> splitCharacters(std::string_view text, std::size_t count);

// True when character (one character, as split above) is white space: the ASCII spaces,
// tabs and line breaks, the no-break space U+00A0, the spaces U+2000 to U+200A, the narrow
// no-break space U+202F and the ideographic space U+3000. These are the characters that end
// a typed word before the caret (a line break ends it too), so a word that holds none of
// them can be typed as one.
bool isWhiteSpace(std::string_view character);

} // namespace base

// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace clipboard {

// What a list shows of a text of any length: its first line, at most maxCharacters UTF-8
// characters of it, followed by an ellipsis ("…") when anything was left out. Reads no
// further into the text than the preview needs.
std::string previewOf(std::string_view text, std::size_t maxCharacters);

} // namespace clipboard

// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace shortcuts {

// An abbreviation made from the start of a text, for a shortcut added without one: the
// first three characters, lengthened one character at a time while that is taken, up to nine.
// nullopt when every candidate is taken or a candidate ends in white space (it could not be
// typed as one word).
std::optional<std::string> deriveAbbreviation(const std::string& text,
                                              const std::function<bool(const std::string&)>& taken);

} // namespace shortcuts

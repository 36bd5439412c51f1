// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace sourcelib {

// The languages the add page offers: the known ones in ascending order, then "Other",
// which always comes last. Any other language may be typed.
std::vector<std::string> languageChoices();

inline constexpr const char* kOtherLanguage = "Other";

} // namespace sourcelib

// SPDX-License-Identifier: MIT
#include "sourcelib/Languages.h"

#include <algorithm>

namespace sourcelib {

std::vector<std::string> languageChoices()
{
    // clang-format off
    std::vector<std::string> languages{"C", "C++", "Delphi", "Document", "Java", "MFC", "Pascal",
                                       "Perl", "PowerBuilder", "SQL", "Visual basic"};
    // clang-format on
    std::sort(languages.begin(), languages.end());
    // Appended after the byte-wise sort so that Other always ends the list, wherever its spelling
    // would sort.
    languages.emplace_back(kOtherLanguage);
    // A new list is built on each call.
    return languages;
}

} // namespace sourcelib

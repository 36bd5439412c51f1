// SPDX-License-Identifier: MIT
#include "shortcuts/Abbreviation.h"

#include "base/Utf8.h"
#include "shortcuts/ShortcutItem.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace shortcuts {
namespace {

constexpr std::size_t kFirstLength = 3;
constexpr std::size_t kLastLength = 10;
constexpr int kMaxSuffix = 100000;

using Characters = std::vector<std::string_view>;

std::string join(const Characters& chars, std::size_t count)
{
    std::string result;
    for (std::size_t i = 0; i < std::min(count, chars.size()); ++i)
        result += chars[i];
    return result;
}

std::optional<std::string>
underscoreAbbreviation(const Characters& chars,
                       const std::function<bool(const std::string&)>& keyExists)
{
    auto first = std::find_if_not(chars.begin(), chars.end(), base::isWhiteSpace);
    const auto end = std::find_if(first, chars.end(), base::isWhiteSpace);
    const Characters word(first, first + std::min<std::ptrdiff_t>(end - first, kLastLength));
    if (word.empty())
        return std::nullopt;
    for (int k = 1; k <= kMaxSuffix; ++k) {
        const std::string suffix = k == 1 ? std::string("_") : "_" + std::to_string(k);
        const std::size_t stem = std::min(word.size(), kShortcutWidth.width - suffix.size());
        const std::string candidate = join(word, stem) + suffix;
        if (!keyExists(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string>
deriveAbbreviation(const std::string& text,
                   const std::function<bool(const std::string&)>& keyExists)
{
    // The key comes from the first word of the text: no more of it than a shortcut's text can
    // hold is ever looked at.
    const Characters chars = base::splitCharacters(text, kTextWidth.width);
    if (chars.empty())
        return std::nullopt;
    std::size_t n = kFirstLength;
    std::string candidate;
    for (;;) {
        candidate = join(chars, n);
        const bool endsInSpace = n <= chars.size() && base::isWhiteSpace(chars[n - 1]);
        if (!keyExists(candidate) || n == kLastLength || endsInSpace)
            break;
        ++n;
    }
    // A key holding whitespace could never be typed as the one word before the caret that
    // expansion selects, so such a candidate goes the underscore way too.
    const Characters used(chars.begin(), chars.begin() + std::min(n, chars.size()));
    const bool hasWhitespace = std::any_of(used.begin(), used.end(), base::isWhiteSpace);
    if (n < kLastLength && !hasWhitespace)
        return candidate;
    return underscoreAbbreviation(chars, keyExists);
}

} // namespace shortcuts

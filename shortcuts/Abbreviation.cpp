// SPDX-License-Identifier: MIT
#include "shortcuts/Abbreviation.h"

#include "shortcuts/ShortcutItem.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace shortcuts {
namespace {

constexpr std::size_t kFirstLength = 3;
constexpr std::size_t kLastLength = 10;
constexpr int kMaxSuffix = 100000;

// The first characters of a text (at most limit), each a UTF-8 character of its own, so that
// lengths count characters, not bytes. Only they are looked at, however long the text.
std::vector<std::string> characters(std::string_view text, std::size_t limit)
{
    std::vector<std::string> result;
    for (char byte : text) {
        const bool continuation = (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
        if (continuation && !result.empty()) {
            result.back() += byte;
            continue;
        }
        if (result.size() == limit)
            break;
        result.emplace_back(1, byte);
    }
    return result;
}

bool isWhitespace(const std::string& character)
{
    return character.size() == 1 &&
           std::string_view(" \t\n\r\v\f").find(character.front()) != std::string_view::npos;
}

std::string join(const std::vector<std::string>& chars, std::size_t count)
{
    std::string result;
    for (std::size_t i = 0; i < std::min(count, chars.size()); ++i)
        result += chars[i];
    return result;
}

std::optional<std::string>
underscoreAbbreviation(const std::vector<std::string>& chars,
                       const std::function<bool(const std::string&)>& keyExists)
{
    auto first = std::find_if_not(chars.begin(), chars.end(), isWhitespace);
    const auto end = std::find_if(first, chars.end(), isWhitespace);
    const std::vector<std::string> word(first,
                                        first + std::min<std::ptrdiff_t>(end - first, kLastLength));
    if (word.empty())
        return std::nullopt;
    for (int k = 1; k <= kMaxSuffix; ++k) {
        const std::string suffix = k == 1 ? std::string("_") : "_" + std::to_string(k);
        const std::size_t stem =
            std::min(word.size(), static_cast<std::size_t>(kShortcutWidth) - suffix.size());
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
    const std::vector<std::string> chars = characters(text, kTextWidth);
    if (chars.empty())
        return std::nullopt;
    std::size_t n = kFirstLength;
    std::string candidate;
    for (;;) {
        candidate = join(chars, n);
        const bool endsInSpace = n <= chars.size() && isWhitespace(chars[n - 1]);
        if (!keyExists(candidate) || n == kLastLength || endsInSpace)
            break;
        ++n;
    }
    // A key holding whitespace could never be typed as the one word before the caret that
    // expansion selects, so such a candidate goes the underscore way too.
    const std::vector<std::string> used(chars.begin(), chars.begin() + std::min(n, chars.size()));
    const bool hasWhitespace = std::any_of(used.begin(), used.end(), isWhitespace);
    if (n < kLastLength && !hasWhitespace)
        return candidate;
    return underscoreAbbreviation(chars, keyExists);
}

} // namespace shortcuts

// SPDX-License-Identifier: MIT
#include "shortcuts/Abbreviation.h"

#include <vector>

namespace shortcuts {
namespace {

// The UTF-8 text cut into its characters.
std::vector<std::string> characters(const std::string& text)
{
    std::vector<std::string> result;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        while (i + length < text.size() &&
               (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
            ++length;
        result.push_back(text.substr(i, length));
        i += length;
    }
    return result;
}

bool isSpace(const std::vector<std::string>& chars, std::size_t n)
{
    if (n == 0 || n > chars.size())
        return false;
    const std::string& c = chars[n - 1];
    return c == " " || c == "\t" || c == "\n" || c == "\r";
}

std::string firstCharacters(const std::vector<std::string>& chars, std::size_t n)
{
    std::string result;
    for (std::size_t i = 0; i < n && i < chars.size(); ++i)
        result += chars[i];
    return result;
}

} // namespace

std::optional<std::string> deriveAbbreviation(const std::string& text,
                                              const std::function<bool(const std::string&)>& taken)
{
    const std::vector<std::string> chars = characters(text);
    std::size_t n = 3;
    std::string candidate = firstCharacters(chars, n);
    while (taken(candidate) && n < 10 && !isSpace(chars, n)) {
        ++n;
        candidate = firstCharacters(chars, n);
    }
    if (n >= 10 || isSpace(chars, n))
        return std::nullopt;
    return candidate;
}

} // namespace shortcuts

// SPDX-License-Identifier: MIT
#include "base/Utf8.h"

namespace base {
namespace {

bool isContinuation(char byte)
{
    // The mask keeps the top two bits, so only 0x80 to 0xBF give 0x80.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

bool isLead(char byte)
{
    // This includes 0xF8 to 0xFF, which begin no valid sequence but still gather continuation
    // bytes.
    return static_cast<unsigned char>(byte) >= 0xC0;
}

// The byte length of the character that starts at text[at].
std::size_t characterLength(std::string_view text, std::size_t at)
{
    std::size_t end = at + 1;
    // A lead byte takes every continuation byte that follows, however many its bits ask for.
    // "\xC3\xA9" is one character of 2 bytes, while "\x80\x80" is two characters of 1 byte each.
    if (isLead(text[at])) {
        while (end < text.size() && isContinuation(text[end]))
            ++end;
    }
    return end - at;
}

// The code point of a well-formed character; 0xFFFD for anything else.
char32_t codePoint(std::string_view character)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(character[i]); };
    switch (character.size()) {
    case 1:
        return byte(0) < 0x80 ? byte(0) : U'\uFFFD';
    case 2:
        // 0xC0 and 0xC1 would only spell overlong forms. For C3 A9 the result is (0x03<<6)|0x29 =
        // 0xE9.
        if (byte(0) >= 0xC2 && byte(0) < 0xE0)
            return ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
        break;
    case 3:
        if (byte(0) >= 0xE0 && byte(0) < 0xF0) {
            const char32_t c =
                ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
            // Values below 0x800 are overlong here. Four-byte characters fall to the default case
            // and become U+FFFD.
            if (c >= 0x800)
                return c;
        }
        break;
    default:
        break;
    }
    return U'\uFFFD';
}

} // namespace

std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    // characterLength is always at least 1, so the loop ends.
    for (std::size_t at = 0; at < text.size(); at += characterLength(text, at))
        ++count;
    return count;
}

std::string_view firstCharacters(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t taken = 0; taken < count && at < text.size(); ++taken)
        at += characterLength(text, at);
    return text.substr(0, at);
}

std::vector<std::string_view> splitCharacters(std::string_view text, std::size_t count)
{
    std::vector<std::string_view> characters;
    for (std::size_t at = 0; characters.size() < count && at < text.size();) {
        const std::size_t length = characterLength(text, at);
        characters.push_back(text.substr(at, length));
        at += length;
    }
    return characters;
}

bool isWhiteSpace(std::string_view character)
{
    const char32_t c = codePoint(character);
    // The range from \t to \r covers tab, line feed, vertical tab, form feed and carriage return.
    return c == U' ' || (c >= U'\t' && c <= U'\r') || c == U'\u00A0' ||
           (c >= U'\u2000' && c <= U'\u200A') || c == U'\u202F' || c == U'\u3000';
}

} // namespace base

// SPDX-License-Identifier: MIT
#include "base/PathParts.h"

namespace base {
namespace {

// Position of the last '/' after the first character, or 0 when there is none.
std::size_t lastSeparator(std::string_view path)
{
    const std::size_t at = path.rfind('/');
    return at == std::string_view::npos ? 0 : at;
}

} // namespace

bool hasFolderPart(std::string_view path)
{
    return lastSeparator(path) > 0;
}

std::string folderPart(std::string_view path)
{
    return std::string(path.substr(0, lastSeparator(path)));
}

std::string fileNamePart(std::string_view path)
{
    const std::size_t at = path.rfind('/');
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

} // namespace base

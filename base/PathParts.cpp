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

} // namespace base

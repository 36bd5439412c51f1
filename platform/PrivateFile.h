// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Replaces the file at path with these bytes, readable by the current user only (mode
// 0600), whole or not at all: the bytes go to a new file beside it, which is renamed over
// the old one once complete. A path that is a symbolic link, not a regular file, or a file
// of another user is refused and left as it is. Returns the reason when nothing was written.
std::optional<std::string> writePrivateFile(const std::string& path, std::string_view bytes);

} // namespace platform

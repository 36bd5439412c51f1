// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace clipboard {

// One text of the history.
struct ClipboardItem
{
    // Paste-backs through the manager page since the item was added or loaded; never saved.
    int uses = 0;
    // UTF-8, any length.
    std::string text;
};

} // namespace clipboard

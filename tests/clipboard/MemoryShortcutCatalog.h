// SPDX-License-Identifier: MIT
#pragma once

#include "clipboard/ShortcutCatalog.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>

namespace testsupport {

// A shortcut table in memory with the table's case rule: keys are folded to lower case
// unless caseSensitive is set.
class MemoryShortcutCatalog final : public clipboard::ShortcutCatalog
{
public:
    bool containsText(const std::string& text) const override
    {
        return std::any_of(shortcuts.begin(), shortcuts.end(),
                           [&](const auto& entry) { return entry.second == text; });
    }
    bool containsKey(const std::string& key) const override
    {
        return shortcuts.count(fold(key)) != 0;
    }
    base::Status addShortcut(const std::string& key, const std::string& text) override
    {
        if (refuseWith)
            return base::Status::error(*refuseWith);
        shortcuts[fold(key)] = text;
        return base::Status::ok();
    }

    std::string fold(std::string key) const
    {
        if (!caseSensitive)
            std::transform(key.begin(), key.end(), key.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return key;
    }

    std::map<std::string, std::string> shortcuts; // key -> text
    bool caseSensitive = false;
    std::optional<std::string> refuseWith;
};

} // namespace testsupport

// SPDX-License-Identifier: MIT
#pragma once

#include "base/Status.h"

#include <string>

namespace clipboard {

// What promoting a clipboard text needs from the shortcut table. The controller answers it
// with its own table; tests answer it with a table in memory.
class ShortcutCatalog
{
public:
    virtual ~ShortcutCatalog() = default;

    // True when some shortcut's replacement text equals text exactly, case included.
    virtual bool containsText(const std::string& text) const = 0;
    // True when a shortcut with this abbreviation exists, under the table's case rule (the
    // lookup that expansion makes).
    virtual bool containsKey(const std::string& key) const = 0;
    // Stores a new shortcut with an empty description, under the table's case rule.
    virtual base::Status addShortcut(const std::string& key, const std::string& text) = 0;
};

} // namespace clipboard

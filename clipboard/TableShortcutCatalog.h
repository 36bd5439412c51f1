// SPDX-License-Identifier: MIT
#pragma once

#include "clipboard/ShortcutCatalog.h"

namespace shortcuts {
class ShortcutTable;
}

namespace clipboard {

// Promotion's view of the program's shortcut table, under the table's case rule, so that
// expansion, which looks keys up under that rule, finds a promoted shortcut.
class TableShortcutCatalog final : public ShortcutCatalog
{
public:
    explicit TableShortcutCatalog(shortcuts::ShortcutTable& table) : m_table(table) {}

    bool containsText(const std::string& text) const override;
    bool containsKey(const std::string& key) const override;
    base::Status addShortcut(const std::string& key, const std::string& text) override;

private:
    shortcuts::ShortcutTable& m_table;
};

} // namespace clipboard

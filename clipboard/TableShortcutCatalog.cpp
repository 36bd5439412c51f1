// SPDX-License-Identifier: MIT
#include "clipboard/TableShortcutCatalog.h"

#include "shortcuts/ShortcutTable.h"

#include <memory>

namespace clipboard {

bool TableShortcutCatalog::containsText(const std::string& text) const
{
    return m_table.IsShortcutText(text);
}

bool TableShortcutCatalog::containsKey(const std::string& key) const
{
    return m_table.FindShortcut(key) != nullptr;
}

base::Status TableShortcutCatalog::addShortcut(const std::string& key, const std::string& text)
{
    auto item = std::make_unique<shortcuts::ShortcutItem>();
    item->shortcut = key;
    item->text = text;
    return m_table.AddShortcut(std::move(item));
}

} // namespace clipboard

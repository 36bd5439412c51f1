// SPDX-License-Identifier: MIT
#pragma once

#include "base/Status.h"
#include "shortcuts/ShortcutItem.h"

#include <memory>
#include <string>

namespace base {
struct Preferences;
}

namespace shortcuts {

class CShortcut;

// The program's shortcut table with its case rule: unless the preference
// "ShortcutsCaseSensative" is on, abbreviations are stored and looked up in lower case. Every
// part of the program reaches the table through this. The data file and the case rule are
// read from the preferences when they are needed, so a change in the Properties dialog applies
// to the next operation (and a new data file to the next load).
class ShortcutTable
{
public:
    explicit ShortcutTable(const base::Preferences& preferences);
    ~ShortcutTable();
    ShortcutTable(const ShortcutTable&) = delete;
    ShortcutTable& operator=(const ShortcutTable&) = delete;

    // Loads the table from the current data file, in place of what it held.
    void load();
    void ReloadShortcuts() { load(); }

    const ShortcutItem* FindShortcut(const std::string& key) const;
    base::Status AddShortcut(std::unique_ptr<ShortcutItem> item);
    // Puts the item in place of the shortcut under its abbreviation, rows and all.
    base::Status ReplaceShortcut(std::unique_ptr<ShortcutItem> item);
    // key as listed: it is not folded again.
    base::Status RemoveShortcut(const std::string& key);
    const ShortcutItem* GetNextShortcut();
    base::Status RemoveAllShortcuts();
    bool IsShortcutText(const std::string& text) const;
    std::string applyCaseRule(const std::string& key) const;

    // The table as loaded; null before the first load.
    CShortcut* table() const { return m_table.get(); }

private:
    const base::Preferences& m_preferences;
    std::unique_ptr<CShortcut> m_table;
};

} // namespace shortcuts

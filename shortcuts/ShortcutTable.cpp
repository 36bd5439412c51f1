// SPDX-License-Identifier: MIT
#include "shortcuts/ShortcutTable.h"

#include "base/Preferences.h"
#include "platform/Logging.h"
#include "shortcuts/CShortcut.h"

#include <QString>

namespace shortcuts {
namespace {

// Given by every operation that changes the table before the first load.
constexpr const char* kNotLoaded = "The shortcuts are not loaded.";

} // namespace

ShortcutTable::ShortcutTable(const base::Preferences& preferences) : m_preferences(preferences) {}

ShortcutTable::~ShortcutTable() = default;

void ShortcutTable::load()
{
    // The old table is destroyed before the new one is built. A table whose load failed is still
    // kept; only the warning and its loadStatus() tell of it.
    m_table.reset();
    m_table = std::make_unique<CShortcut>(m_preferences.database);
    if (!m_table->loadStatus())
        qCWarning(lcData) << "cannot load the shortcuts:"
                          << QString::fromStdString(m_table->loadStatus().message());
}

// Folding uses QString::toLower, so non-ASCII letters are folded too; for example "BRB" is stored
// and looked up as "brb".
std::string ShortcutTable::applyCaseRule(const std::string& key) const
{
    if (m_preferences.ShortcutsCaseSensative)
        return key;
    return QString::fromStdString(key).toLower().toStdString();
}

const ShortcutItem* ShortcutTable::FindShortcut(const std::string& key) const
{
    return m_table ? m_table->Lookup(applyCaseRule(key)) : nullptr;
}

base::Status ShortcutTable::AddShortcut(std::unique_ptr<ShortcutItem> item)
{
    if (!m_table)
        return base::Status::error(kNotLoaded);
    // A null item is passed on unchanged, and the table's Add decides what to do with it.
    if (item)
        item->shortcut = applyCaseRule(item->shortcut);
    return m_table->Add(std::move(item));
}

base::Status ShortcutTable::ReplaceShortcut(std::unique_ptr<ShortcutItem> item)
{
    if (!m_table)
        return base::Status::error(kNotLoaded);
    if (item)
        item->shortcut = applyCaseRule(item->shortcut);
    return m_table->Replace(std::move(item));
}

base::Status ShortcutTable::RemoveShortcut(const std::string& key)
{
    // The error differs from kNotLoaded: removal reports the collection's own removal message.
    if (!m_table)
        return base::Status::error(CShortcut::kRemoveError);
    // Not folded: the key comes from the list, where it already stands as it was stored.
    return m_table->Remove(key);
}

const ShortcutItem* ShortcutTable::GetNextShortcut()
{
    return m_table ? m_table->GetNext() : nullptr;
}

base::Status ShortcutTable::RemoveAllShortcuts()
{
    if (!m_table)
        return base::Status::error(kNotLoaded);
    return m_table->RemoveAll();
}

bool ShortcutTable::IsShortcutText(const std::string& text) const
{
    return m_table && m_table->ContainsText(text);
}

} // namespace shortcuts

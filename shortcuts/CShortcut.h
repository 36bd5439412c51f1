// SPDX-License-Identifier: MIT
#pragma once

#include "base/Result.h"
#include "base/Status.h"
#include "shortcuts/ShortcutItem.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace base {
class Database;
}

namespace shortcuts {

// The user's shortcuts, all in memory for the lookup at every expansion, each change written
// through to the data file's Shortcuts table at once. The data file is opened per operation.
// Memory and file agree after every operation: a change the file refuses is not made in
// memory either.
class CShortcut
{
public:
    // Loads the whole table from the data file; loadStatus() tells whether that worked.
    explicit CShortcut(std::string databasePath);
    virtual ~CShortcut();
    CShortcut(const CShortcut&) = delete;
    CShortcut& operator=(const CShortcut&) = delete;

    // The item whose abbreviation equals key exactly, or null.
    const ShortcutItem* Lookup(const std::string& key) const;
    // Stores the item and inserts its row. An item under the same abbreviation is displaced
    // (its row stays). Refused, with nothing changed, when a field is longer than its column
    // or the file refuses the row.
    base::Status Add(std::unique_ptr<ShortcutItem> item);
    // Stores the item in place of the one under the same abbreviation: every row of that
    // abbreviation goes and the item's row comes, all or nothing. Refused as Add is.
    base::Status Replace(std::unique_ptr<ShortcutItem> item);
    // Removes the item and every row with that abbreviation.
    base::Status Remove(const std::string& key);
    // Removes every item and row; the numbering of later rows goes on from where it was.
    base::Status RemoveAll();
    // The next item of the current enumeration, or null at its end (the next call starts a
    // new one).
    const ShortcutItem* GetNext();
    // True when some item's text equals text exactly.
    bool ContainsText(const std::string& text) const;

    const base::Status& loadStatus() const { return m_loadStatus; }
    std::int64_t nextId() const { return m_nextId; }
    std::size_t size() const { return m_items.size(); }

    static constexpr const char* kRemoveError = "Error occured:\nCannot remove from collection";

    // Why the item cannot be stored, or ok.
    static base::Status validate(const ShortcutItem& item);

private:
    using Items = std::map<std::string, std::unique_ptr<ShortcutItem>>;

    void load();
    // The counted id if no row holds it, else the next id the table gives.
    base::Result<std::int64_t> freeId(base::Database& db) const;
    // Inserts item under a free id and gives that id.
    base::Result<std::int64_t> insertRow(base::Database& db, const ShortcutItem& item) const;
    // Takes item into memory after its row was written under id.
    void adopt(std::unique_ptr<ShortcutItem> item, std::int64_t id);

    std::string m_databasePath;
    Items m_items;
    Items::const_iterator m_cursor;
    std::int64_t m_nextId = 0;
    std::int64_t m_rowCount = 0;
    base::Status m_loadStatus = base::Status::ok();
};

} // namespace shortcuts

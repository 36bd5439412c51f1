// SPDX-License-Identifier: MIT
#include "shortcuts/CShortcut.h"

#include "base/Database.h"

#include <limits>

namespace shortcuts {

// Loading happens here and never throws: a failure is kept in m_loadStatus, leaving the items
// empty or partly filled.
CShortcut::CShortcut(std::string databasePath) : m_databasePath(std::move(databasePath))
{
    load();
    m_cursor = m_items.begin();
}

CShortcut::~CShortcut() = default;

void CShortcut::load()
{
    // Each operation opens its own database connection, which closes when db goes out of scope.
    auto db = base::Database::open(m_databasePath);
    if (!db) {
        m_loadStatus = db.status();
        return;
    }
    // In row order, so that of two rows with one abbreviation the later one wins.
    base::Status status =
        db->query("select s_id, s_shortcut, s_desc, s_text from Shortcuts order by rowid", {},
                  [this](const base::SqlRow& row) {
                      auto item = std::make_unique<ShortcutItem>();
                      item->id = row.integer(0);
                      item->shortcut = row.text(1);
                      item->description = row.text(2);
                      item->text = row.text(3);
                      // Counts rows, not keys, so a duplicate abbreviation still counts even
                      // though it replaces the earlier item below.
                      ++m_rowCount;
                      const std::string key = item->shortcut;
                      m_items[key] = std::move(item);
                  });
    if (!status) {
        m_loadStatus = status;
        return;
    }
    // With no rows the database is not asked for an id, and m_nextId keeps its declared value.
    if (m_rowCount > 0) {
        const base::Result<std::int64_t> next = db->nextId("Shortcuts", "s_id");
        if (!next) {
            m_loadStatus = next.status();
            return;
        }
        m_nextId = next.value();
    }
}

base::Result<std::int64_t> CShortcut::freeId(base::Database& db) const
{
    bool taken = false;
    // Asks whether the counted id is already used before trusting it, which costs one query per
    // insert.
    if (base::Status status = db.query("select 1 from Shortcuts where s_id=?", {m_nextId},
                                       [&](const base::SqlRow&) { taken = true; });
        !status)
        return status;
    // Another program may have added rows, or the count has reached the end of the ids.
    if (taken)
        return db.nextId("Shortcuts", "s_id");
    // The counted id is free, so no second query is needed.
    return m_nextId;
}

const ShortcutItem* CShortcut::Lookup(const std::string& key) const
{
    const auto found = m_items.find(key);
    // The pointer is owned by m_items and dies with Replace, Remove or RemoveAll of that key.
    return found == m_items.end() ? nullptr : found->second.get();
}

base::Status CShortcut::validate(const ShortcutItem& item)
{
    // Checks every field against its own width; the first field that is too long returns its
    // error.
    for (const auto& [value, width] :
         {std::pair{&item.shortcut, kShortcutWidth},
          std::pair{&item.description, kDescriptionWidth}, std::pair{&item.text, kTextWidth}}) {
        if (width.lengthOf(*value) > width.width)
            return base::Status::error(base::widthMessage(width));
    }
    return base::Status::ok();
}

base::Status CShortcut::Add(std::unique_ptr<ShortcutItem> item)
{
    if (!item)
        return base::Status::error("No shortcut was given.");
    if (base::Status valid = validate(*item); !valid)
        return valid;

    // The database is written first, and memory changes only after it succeeds, so a failed insert
    // leaves m_items as it was.
    auto db = base::Database::open(m_databasePath);
    if (!db)
        return db.status();
    const base::Result<std::int64_t> id = insertRow(*db, *item);
    if (!id)
        return id.status();
    ++m_rowCount;
    adopt(std::move(item), id.value());
    return base::Status::ok();
}

base::Result<std::int64_t> CShortcut::insertRow(base::Database& db, const ShortcutItem& item) const
{
    // Another program may hold the counted id, or the count may be at the end.
    const base::Result<std::int64_t> id = freeId(db);
    if (!id)
        return id;
    if (base::Status inserted =
            db.execute("insert into Shortcuts(s_id, s_shortcut, s_desc, s_text) values(?, ?, ?, ?)",
                       {id.value(), item.shortcut, item.description, item.text});
        !inserted)
        return inserted;
    return id;
}

void CShortcut::adopt(std::unique_ptr<ShortcutItem> item, std::int64_t id)
{
    // At the largest id there can be the count stops; the next add then finds it taken.
    m_nextId = id < std::numeric_limits<std::int64_t>::max() ? id + 1 : id;
    // The key is copied before item is moved into the map.
    const std::string key = item->shortcut;
    m_items[key] = std::move(item);
    // Every change rewinds GetNext, so a walk in progress starts over.
    m_cursor = m_items.begin();
}

base::Status CShortcut::Replace(std::unique_ptr<ShortcutItem> item)
{
    if (!item)
        return base::Status::error("No shortcut was given.");
    if (base::Status valid = validate(*item); !valid)
        return valid;

    auto db = base::Database::open(m_databasePath);
    if (!db)
        return db.status();
    // Overwritten from inside the transaction. If the transaction fails, the function returns
    // before adopt and the value goes unused.
    std::int64_t id = m_nextId;
    // The delete and the insert are grouped in one transaction. Every row with this abbreviation
    // goes, earlier duplicates included.
    const base::Status status = base::Transaction::run(*db, [&] {
        if (base::Status removed =
                db->execute("delete from Shortcuts where s_shortcut=?", {item->shortcut});
            !removed)
            return removed;
        const base::Result<std::int64_t> row = insertRow(*db, *item);
        if (row)
            id = row.value();
        return row.status();
    });
    if (!status)
        return status;
    // Takes the place of the item under the same key; unlike Add, it leaves m_rowCount alone.
    adopt(std::move(item), id);
    return base::Status::ok();
}

base::Status CShortcut::Remove(const std::string& key)
{
    const auto found = m_items.find(key);
    // Only keys held in memory can be removed; without one the database is not touched.
    if (found == m_items.end())
        return base::Status::error(kRemoveError);

    auto db = base::Database::open(m_databasePath);
    if (!db)
        return db.status();
    if (base::Status removed = db->execute("delete from Shortcuts where s_shortcut=?", {key});
        !removed)
        return removed;
    m_items.erase(found);
    m_cursor = m_items.begin();
    return base::Status::ok();
}

base::Status CShortcut::RemoveAll()
{
    auto db = base::Database::open(m_databasePath);
    if (!db)
        return db.status();
    if (base::Status removed = db->execute("delete from Shortcuts"); !removed)
        return removed;
    m_items.clear();
    m_cursor = m_items.begin();
    return base::Status::ok();
}

const ShortcutItem* CShortcut::GetNext()
{
    if (m_cursor != m_items.end()) {
        const ShortcutItem* item = m_cursor->second.get();
        ++m_cursor;
        return item;
    }
    m_cursor = m_items.begin();
    return nullptr;
}

bool CShortcut::ContainsText(const std::string& text) const
{
    // Scans every item, comparing the whole text exactly.
    for (const auto& [key, item] : m_items) {
        if (item->text == text)
            return true;
    }
    return false;
}

} // namespace shortcuts

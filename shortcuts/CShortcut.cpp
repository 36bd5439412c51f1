// SPDX-License-Identifier: MIT
#include "shortcuts/CShortcut.h"

#include "base/Database.h"

#include <limits>

namespace shortcuts {

CShortcut::CShortcut(std::string databasePath) : m_databasePath(std::move(databasePath))
{
    load();
    m_cursor = m_items.begin();
}

CShortcut::~CShortcut() = default;

void CShortcut::load()
{
    base::Status status = base::Status::ok();
    std::optional<base::Database> db = base::Database::open(m_databasePath, status);
    if (!db) {
        m_loadStatus = status;
        return;
    }
    // In row order, so that of two rows with one abbreviation the later one wins.
    status = db->query("select s_id, s_shortcut, s_desc, s_text from Shortcuts order by rowid", {},
                       [this](const base::SqlRow& row) {
                           auto item = std::make_unique<ShortcutItem>();
                           item->id = row.integer(0);
                           item->shortcut = row.text(1);
                           item->description = row.text(2);
                           item->text = row.text(3);
                           ++m_rowCount;
                           const std::string key = item->shortcut;
                           m_items[key] = std::move(item);
                       });
    if (!status) {
        m_loadStatus = status;
        return;
    }
    if (m_rowCount > 0) {
        std::optional<std::int64_t> next = db->nextId("Shortcuts", "s_id", status);
        if (!next) {
            m_loadStatus = status;
            return;
        }
        m_nextId = *next;
    }
}

std::optional<std::int64_t> CShortcut::freeId(base::Database& db, base::Status& status) const
{
    bool taken = false;
    status = db.query("select 1 from Shortcuts where s_id=?", {m_nextId},
                      [&](const base::SqlRow&) { taken = true; });
    if (!status)
        return std::nullopt;
    // Another program may have added rows, or the count has reached the end of the ids.
    if (taken)
        return db.nextId("Shortcuts", "s_id", status);
    return m_nextId;
}

const ShortcutItem* CShortcut::Lookup(const std::string& key) const
{
    const auto found = m_items.find(key);
    return found == m_items.end() ? nullptr : found->second.get();
}

base::Status CShortcut::validate(const ShortcutItem& item)
{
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

    base::Status status = base::Status::ok();
    std::optional<base::Database> db = base::Database::open(m_databasePath, status);
    if (!db)
        return status;
    const std::optional<std::int64_t> id = insertRow(*db, *item, status);
    if (!id)
        return status;
    ++m_rowCount;
    adopt(std::move(item), *id);
    return base::Status::ok();
}

std::optional<std::int64_t> CShortcut::insertRow(base::Database& db, const ShortcutItem& item,
                                                 base::Status& status) const
{
    // Another program may hold the counted id, or the count may be at the end.
    const std::optional<std::int64_t> id = freeId(db, status);
    if (!id)
        return std::nullopt;
    status =
        db.execute("insert into Shortcuts(s_id, s_shortcut, s_desc, s_text) values(?, ?, ?, ?)",
                   {*id, item.shortcut, item.description, item.text});
    if (!status)
        return std::nullopt;
    return id;
}

void CShortcut::adopt(std::unique_ptr<ShortcutItem> item, std::int64_t id)
{
    // At the largest id there can be the count stops; the next add then finds it taken.
    m_nextId = id < std::numeric_limits<std::int64_t>::max() ? id + 1 : id;
    const std::string key = item->shortcut;
    m_items[key] = std::move(item);
    m_cursor = m_items.begin();
}

base::Status CShortcut::Replace(std::unique_ptr<ShortcutItem> item)
{
    if (!item)
        return base::Status::error("No shortcut was given.");
    if (base::Status valid = validate(*item); !valid)
        return valid;

    base::Status status = base::Status::ok();
    std::optional<base::Database> db = base::Database::open(m_databasePath, status);
    if (!db)
        return status;
    std::int64_t id = m_nextId;
    status = base::Transaction::run(*db, [&] {
        if (base::Status removed =
                db->execute("delete from Shortcuts where s_shortcut=?", {item->shortcut});
            !removed)
            return removed;
        base::Status inserted = base::Status::ok();
        const std::optional<std::int64_t> row = insertRow(*db, *item, inserted);
        if (row)
            id = *row;
        return inserted;
    });
    if (!status)
        return status;
    adopt(std::move(item), id);
    return base::Status::ok();
}

base::Status CShortcut::Remove(const std::string& key)
{
    const auto found = m_items.find(key);
    if (found == m_items.end())
        return base::Status::error(kRemoveError);

    base::Status status = base::Status::ok();
    std::optional<base::Database> db = base::Database::open(m_databasePath, status);
    if (!db)
        return status;
    status = db->execute("delete from Shortcuts where s_shortcut=?", {key});
    if (!status)
        return status;
    m_items.erase(found);
    m_cursor = m_items.begin();
    return base::Status::ok();
}

base::Status CShortcut::RemoveAll()
{
    base::Status status = base::Status::ok();
    std::optional<base::Database> db = base::Database::open(m_databasePath, status);
    if (!db)
        return status;
    status = db->execute("delete from Shortcuts");
    if (!status)
        return status;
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
    for (const auto& [key, item] : m_items) {
        if (item->text == text)
            return true;
    }
    return false;
}

} // namespace shortcuts

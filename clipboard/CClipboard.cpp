// SPDX-License-Identifier: MIT
#include "clipboard/CClipboard.h"

#include "base/Database.h"
#include "base/Preferences.h"
#include "clipboard/ShortcutCatalog.h"
#include "shortcuts/Placeholders.h"

#include <algorithm>

namespace clipboard {

CClipboard::CClipboard(const base::Preferences& preferences, ShortcutCatalog& shortcuts)
    : m_preferences(preferences), m_shortcuts(shortcuts)
{
}

CClipboard::~CClipboard() = default;

// Puts the listing cursor on the oldest item, or leaves none when the history is empty.
void CClipboard::rewind()
{
    m_cursor = m_items.empty() ? std::nullopt : std::optional<std::size_t>(0);
}

// The bound is read on every call, and each call drops at most one item. For example, with 10
// items and the bound lowered to 5, Add pops one item and pushes one, leaving 10.
void CClipboard::Add(std::string txt)
{
    // A bound below one (a hand-edited profile) still keeps the newest copy.
    const std::size_t bound =
        static_cast<std::size_t>(std::max(1, m_preferences.MaxClipboardItems));
    if (m_items.size() >= bound)
        m_items.pop_front();
    m_items.push_back(ClipboardItem{0, std::move(txt)});
    rewind();
}

bool CClipboard::Delete(int index)
{
    if (!valid(index))
        return false;
    // Later items move down one index.
    m_items.erase(m_items.begin() + index);
    rewind();
    return true;
}

void CClipboard::DeleteAll()
{
    m_items.clear();
    // With no cursor and no items, every GetNext returns kEndOfListing.
    m_cursor.reset();
}

// With two items, successive calls return item 0, item 1, kEndOfListing, then item 0 again. The
// end marker rewinds the cursor.
std::string CClipboard::GetNext()
{
    if (!m_cursor) {
        rewind();
        return kEndOfListing;
    }
    std::string text = m_items[*m_cursor].text;
    if (++*m_cursor >= m_items.size())
        m_cursor.reset();
    return text;
}

// Promotes only when the count equals the threshold exactly, so uses beyond it never promote
// again. Because the count is at least 1 after the increment, a threshold of 0 or below never
// promotes.
Promotion CClipboard::Use(int index)
{
    if (!valid(index))
        return {};
    ClipboardItem& item = m_items[static_cast<std::size_t>(index)];
    ++item.uses;
    if (item.uses != m_preferences.UpgradeToShortcut)
        return {};
    // Asks the catalog for the escaped text when the item contains placeholders, and for the plain
    // text otherwise.
    if (m_shortcuts.containsText(shortcuts::hasPlaceholders(item.text)
                                     ? shortcuts::escapePlaceholders(item.text)
                                     : item.text))
        return Promotion{Promotion::Outcome::AlreadyShortcut, {}, {}};
    return UpgradeClipboardItem(item.text, m_shortcuts);
}

int CClipboard::GetUseCount(int index) const
{
    return valid(index) ? m_items[static_cast<std::size_t>(index)].uses : -1;
}

std::optional<std::string> CClipboard::GetText(int index) const
{
    if (!valid(index))
        return std::nullopt;
    return m_items[static_cast<std::size_t>(index)].text;
}

// Appends in c_id order and does not clear texts first.
base::Status CClipboard::readSavedTexts(base::Database& db, std::deque<std::string>& texts) const
{
    return db.query("select c_text from Clipboard order by c_id", {},
                    [&texts](const base::SqlRow& row) { texts.push_back(row.text(0)); });
}

std::optional<std::string_view> CClipboard::TextView(int index) const
{
    if (!valid(index))
        return std::nullopt;
    return std::string_view(m_items[static_cast<std::size_t>(index)].text);
}

base::Status CClipboard::Load()
{
    base::Status status = base::Status::ok();
    auto db = base::Database::open(m_preferences.database);
    if (!db)
        return db.status();
    std::deque<std::string> texts;
    // The rows are read into a local deque first, so a failed read leaves m_items untouched.
    if (status = readSavedTexts(*db, texts); !status)
        return status;
    m_items.clear();
    for (std::string& text : texts)
        m_items.push_back(ClipboardItem{0, std::move(text)});
    m_holdsSaved = true;
    // The cached prefix is dropped because the file's items are now part of the history itself.
    m_savedBefore.reset();
    rewind();
    return base::Status::ok();
}

base::Status CClipboard::Save()
{
    return SaveTo(m_preferences.database);
}

base::Status CClipboard::SaveTo(const std::string& dataFile)
{
    base::Status status = base::Status::ok();
    auto db = base::Database::open(dataFile);
    if (!db)
        return db.status();
    // Every write below happens inside this transaction; an early return skips the commit.
    base::Transaction transaction(*db);
    if (!transaction.beginStatus())
        return transaction.beginStatus();
    std::deque<std::string> before;
    if (!m_holdsSaved) {
        if (m_savedBefore)
            before = *m_savedBefore;
        else if (status = readSavedTexts(*db, before); !status)
            return status;
        // The newest of them, so that with this session's items the file holds at most
        // MaxClipboardItems; this session's items are all written whatever the bound.
        const std::size_t bound =
            static_cast<std::size_t>(std::max(1, m_preferences.MaxClipboardItems));
        // For example, with a bound of 10 and 7 items, room is 3 and the newest 3 saved texts are
        // kept. With 12 items, room is 0 and all 12 are written.
        const std::size_t room = m_items.size() < bound ? bound - m_items.size() : 0;
        while (before.size() > room)
            before.pop_front();
    }
    // The table is rewritten from id 0: the saved prefix first, then this session's items, oldest
    // first.
    if (status = db->execute("delete from Clipboard"); !status)
        return status;
    std::int64_t id = 0;
    for (const std::string& text : before) {
        status = db->execute("insert into Clipboard(c_id, c_text) values(?, ?)", {id++, text});
        if (!status)
            return status;
    }
    for (const ClipboardItem& item : m_items) {
        status = db->execute("insert into Clipboard(c_id, c_text) values(?, ?)", {id++, item.text});
        if (!status)
            return status;
    }
    if (status = transaction.commit(); !status)
        return status;
    // The prefix is cached only after a successful commit. Later saves reuse it instead of
    // re-reading the file, which by then also holds this session's rows and would duplicate them.
    if (!m_holdsSaved)
        m_savedBefore = std::move(before);
    return base::Status::ok();
}

// Clearing both fields makes the next save read the new file's saved items.
void CClipboard::StartOver(bool keepItems)
{
    if (!keepItems)
        DeleteAll();
    m_holdsSaved = false;
    m_savedBefore.reset();
}

} // namespace clipboard

// SPDX-License-Identifier: MIT
#pragma once

#include "base/Status.h"
#include "clipboard/ClipboardItem.h"
#include "clipboard/ShortcutPromotion.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace base {
class Database;
struct Preferences;
} // namespace base

namespace clipboard {

class ShortcutCatalog;

// What GetNext returns at the end of a listing.
inline constexpr const char* kEndOfListing = "FAIL";

// The clipboard history: the texts the user copied, oldest first, bounded by the preference
// MaxClipboardItems. Items are addressed by index, 0 being the oldest. The bound and the
// promotion threshold are read from the preferences whenever they are needed, so a change
// in the Properties dialog applies to the next copy.
class CClipboard
{
public:
    CClipboard(const base::Preferences& preferences, ShortcutCatalog& shortcuts);
    virtual ~CClipboard();
    CClipboard(const CClipboard&) = delete;
    CClipboard& operator=(const CClipboard&) = delete;

    // Appends a text; when the history is full the oldest item goes. Lowering the bound does
    // not shorten the history at once: each later Add removes one oldest item.
    void Add(std::string txt);
    // False, and nothing changes, when index names no item.
    bool Delete(int index);
    void DeleteAll();
    // The listing cursor: the texts from the oldest to the newest, then kEndOfListing, then
    // the texts again. Add, Delete and Load put it back at the oldest item.
    std::string GetNext();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // Counts one paste-back of the item; the use that reaches the preference
    // UpgradeToShortcut promotes it to a shortcut, unless some shortcut has its text already.
    Promotion Use(int index);
    // -1 when index names no item.
    int GetUseCount(int index) const;
    // The item's whole text; nullopt when index names no item.
    std::optional<std::string> GetText(int index) const;
    // The same without a copy; valid until the history next changes.
    std::optional<std::string_view> TextView(int index) const;

    // Replaces the history by the saved one, in its saved order. On failure the history
    // stays as it was.
    base::Status Load();
    // Writes the history into the data file, all or nothing. A history that was loaded from
    // the file replaces the saved one. One that was not (no load at start-up, another data
    // file chosen since) never destroys it: the saved items are kept before this session's,
    // the oldest of them dropped to stay within MaxClipboardItems.
    base::Status Save();
    base::Status SaveTo(const std::string& dataFile);
    // Another data file is in use: the history starts over, not loaded from it, and empty
    // unless keepItems (then the next save puts them after the new file's saved items).
    void StartOver(bool keepItems);

private:
    bool valid(int index) const { return index >= 0 && index < GetCount(); }
    void rewind();
    base::Status readSavedTexts(base::Database& db, std::deque<std::string>& texts) const;

    const base::Preferences& m_preferences;
    ShortcutCatalog& m_shortcuts;
    std::deque<ClipboardItem> m_items;
    std::optional<std::size_t> m_cursor;
    // The history holds the data file's saved items.
    bool m_holdsSaved = false;
    // When it does not: the saved items that come before this session's, as the first save
    // found them in the file and later saves kept them.
    std::optional<std::deque<std::string>> m_savedBefore;
};

} // namespace clipboard

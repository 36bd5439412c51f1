// SPDX-License-Identifier: MIT
#include "base/DataFile.h"
#include "base/Database.h"
#include "base/Preferences.h"
#include "clipboard/CClipboard.h"
#include "tests/clipboard/MemoryShortcutCatalog.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using clipboard::CClipboard;
using clipboard::Promotion;

class ClipboardHistoryTest : public ::testing::Test
{
protected:
    ClipboardHistoryTest()
    {
        prefs.database = dir.file("qxdat.dbf");
        EXPECT_TRUE(base::createDatabase(prefs.database).isOk());
    }

    // Every text, oldest first, as a caller that lists until the end marker sees it.
    std::vector<std::string> listing()
    {
        std::vector<std::string> texts;
        for (std::string text = history.GetNext(); text != clipboard::kEndOfListing;
             text = history.GetNext())
            texts.push_back(text);
        return texts;
    }

    std::vector<std::string> contents() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < history.GetCount(); ++i)
            texts.push_back(*history.GetText(i));
        return texts;
    }

    std::vector<std::pair<std::int64_t, std::string>> savedRows()
    {
        auto db = base::Database::open(prefs.database);
        EXPECT_TRUE(db.isOk()) << db.status().message();
        std::vector<std::pair<std::int64_t, std::string>> rows;
        if (db) {
            EXPECT_TRUE(db->query("select c_id, c_text from Clipboard order by c_id", {},
                                  [&](const base::SqlRow& row) {
                                      rows.emplace_back(row.integer(0), row.text(1));
                                  })
                            .isOk());
        }
        return rows;
    }

    void addAll(const std::vector<std::string>& texts)
    {
        for (const std::string& text : texts)
            history.Add(text);
    }

    testsupport::TempDir dir;
    base::Preferences prefs;
    testsupport::MemoryShortcutCatalog catalog;
    CClipboard history{prefs, catalog};
};

TEST_F(ClipboardHistoryTest, BoundKeepsTheNewestOldestFirst)
{
    prefs.MaxClipboardItems = 5;
    addAll({"1", "2", "3", "4", "5", "6"});
    EXPECT_EQ(history.GetCount(), 5);
    EXPECT_EQ(contents(), (std::vector<std::string>{"2", "3", "4", "5", "6"}));
}

TEST_F(ClipboardHistoryTest, BoundBelowOneKeepsTheNewestCopy)
{
    for (int bound : {0, -1, -500}) {
        prefs.MaxClipboardItems = bound;
        history.DeleteAll();
        addAll({"a", "b", "c"});
        EXPECT_EQ(contents(), std::vector<std::string>{"c"}) << "bound " << bound;
    }
}

TEST_F(ClipboardHistoryTest, LoweredBoundShrinksByOnePerAdd)
{
    prefs.MaxClipboardItems = 10;
    addAll({"a", "b", "c", "d"});
    prefs.MaxClipboardItems = 2;
    history.Add("e");
    EXPECT_EQ(contents(), (std::vector<std::string>{"b", "c", "d", "e"}));
}

TEST_F(ClipboardHistoryTest, DuplicatesAndEmptyTextsAreKept)
{
    addAll({"same", "same", ""});
    EXPECT_EQ(contents(), (std::vector<std::string>{"same", "same", ""}));
}

TEST_F(ClipboardHistoryTest, ListingRunsOldestToNewestThenStartsAgain)
{
    EXPECT_EQ(history.GetNext(), "FAIL") << "an empty history ends its listing at once";
    addAll({"x", "y", "z"});
    EXPECT_EQ(listing(), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(listing(), (std::vector<std::string>{"x", "y", "z"}));
    history.GetNext();
    history.Add("w");
    EXPECT_EQ(history.GetNext(), "x") << "an add puts the cursor back to the oldest item";
    history.DeleteAll();
    EXPECT_EQ(history.GetNext(), "FAIL");
    EXPECT_EQ(history.GetNext(), "FAIL");
}

TEST_F(ClipboardHistoryTest, DeleteShiftsLaterIndexesAndIgnoresBadIndexes)
{
    addAll({"zero", "one", "two"});
    EXPECT_TRUE(history.Delete(0));
    EXPECT_EQ(contents(), (std::vector<std::string>{"one", "two"}));
    for (int bad : {-1, 2, 100}) {
        EXPECT_FALSE(history.Delete(bad)) << bad;
        EXPECT_FALSE(history.GetText(bad).has_value()) << bad;
        EXPECT_EQ(history.GetUseCount(bad), -1) << bad;
        EXPECT_EQ(history.Use(bad).outcome, Promotion::Outcome::NotDue) << bad;
    }
    EXPECT_EQ(history.GetCount(), 2);
    EXPECT_EQ(listing(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(ClipboardHistoryTest, SecondUsePromotesOnceAtThreshold)
{
    prefs.UpgradeToShortcut = 2;
    addAll({"hello world"});
    EXPECT_EQ(history.Use(0).outcome, Promotion::Outcome::NotDue);
    EXPECT_TRUE(catalog.shortcuts.empty());
    const Promotion second = history.Use(0);
    EXPECT_EQ(second.outcome, Promotion::Outcome::Promoted);
    EXPECT_EQ(second.abbreviation, "hel");
    EXPECT_EQ(catalog.shortcuts, (std::map<std::string, std::string>{{"hel", "hello world"}}));
    catalog.shortcuts.clear();
    EXPECT_EQ(history.Use(0).outcome, Promotion::Outcome::NotDue);
    EXPECT_TRUE(catalog.shortcuts.empty()) << "the third use does not promote again";
    EXPECT_EQ(history.GetUseCount(0), 3);
}

TEST_F(ClipboardHistoryTest, NoPromotionWhenOffOrTextIsAShortcutsText)
{
    addAll({"hello world", "taken text"});
    prefs.UpgradeToShortcut = -1;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(history.Use(0).outcome, Promotion::Outcome::NotDue);
    EXPECT_TRUE(catalog.shortcuts.empty());

    prefs.UpgradeToShortcut = 1;
    catalog.shortcuts["tt"] = "taken text";
    EXPECT_EQ(history.Use(1).outcome, Promotion::Outcome::AlreadyShortcut);
    EXPECT_EQ(catalog.shortcuts.size(), 1u);

    // Uses beyond a newly lowered threshold never promote.
    prefs.UpgradeToShortcut = 3;
    EXPECT_EQ(history.Use(0).outcome, Promotion::Outcome::NotDue);
    EXPECT_EQ(catalog.shortcuts.size(), 1u);

    // A text with a placeholder's opening is stored escaped: that is the text compared.
    prefs.UpgradeToShortcut = 1;
    addAll({"a #{b}"});
    catalog.shortcuts["ab"] = "a #{{b}";
    EXPECT_EQ(history.Use(2).outcome, Promotion::Outcome::AlreadyShortcut);
    EXPECT_EQ(catalog.shortcuts.size(), 2u);
}

TEST_F(ClipboardHistoryTest, RefusedPromotionReportsTheReason)
{
    prefs.UpgradeToShortcut = 1;
    catalog.refuseWith = "the shortcut table is read-only";
    addAll({"some text"});
    const Promotion result = history.Use(0);
    EXPECT_EQ(result.outcome, Promotion::Outcome::Failed);
    EXPECT_EQ(result.message, "the shortcut table is read-only");
}

TEST_F(ClipboardHistoryTest, SaveThenLoadKeepsOrderAndEveryText)
{
    const std::string longText(100000, 'L');
    const std::vector<std::string> texts{
        "first", "it's got 'quotes'", "", longText, "multi\nline\ttext", "日本語 ß é", "FAIL",
        "last"};
    addAll(texts);
    history.Use(0);
    ASSERT_TRUE(history.Save().isOk());

    const auto rows = savedRows();
    ASSERT_EQ(rows.size(), texts.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].first, static_cast<std::int64_t>(i));
        EXPECT_EQ(rows[i].second, texts[i]);
    }

    history.DeleteAll();
    history.Add("replaced by the load");
    ASSERT_TRUE(history.Load().isOk());
    EXPECT_EQ(contents(), texts);
    EXPECT_EQ(history.GetUseCount(0), 0) << "use counts are not saved";
    EXPECT_EQ(history.GetNext(), "first") << "a load puts the cursor at the oldest item";

    // Saving again gives the same rows: the order survives any number of rounds.
    ASSERT_TRUE(history.Save().isOk());
    ASSERT_TRUE(history.Load().isOk());
    EXPECT_EQ(contents(), texts);
}

TEST_F(ClipboardHistoryTest, SavedRowsWithOddIdsAreEachLoadedAndKeptByTheNextSave)
{
    {
        auto db = base::Database::open(prefs.database);
        ASSERT_TRUE(db.isOk());
        // Ids another program may leave: a text, a fraction, the largest there can be.
        ASSERT_TRUE(db->execute("insert into Clipboard(c_id, c_text) values('abc', 'text id'), "
                                "(9223372036854775807, 'max'), (0.5, 'half'), (1, 'one')"));
    }
    prefs.MaxClipboardItems = 10;
    // Saved without a load first: the saved rows come first, in id order (a text after
    // every number), then this session's items; none is taken for another.
    addAll({"new"});
    ASSERT_TRUE(history.Save().isOk());
    const std::vector<std::string> expected{"half", "one", "max", "text id", "new"};
    std::vector<std::string> saved;
    for (const auto& [id, text] : savedRows())
        saved.push_back(text);
    EXPECT_EQ(saved, expected);

    history.DeleteAll();
    ASSERT_TRUE(history.Load().isOk());
    EXPECT_EQ(contents(), expected);
}

TEST_F(ClipboardHistoryTest, LoadIgnoresTheBoundAndSaveOfEmptyEmptiesTheTable)
{
    prefs.MaxClipboardItems = 10;
    {
        auto db = base::Database::open(prefs.database);
        ASSERT_TRUE(db.isOk());
        // Rows written out of id order still load in id order.
        for (int id = 19; id >= 0; --id)
            ASSERT_TRUE(db->execute("insert into Clipboard(c_id, c_text) values(?, ?)",
                                    {std::int64_t{id}, "row " + std::to_string(id)})
                            .isOk());
    }
    ASSERT_TRUE(history.Load().isOk());
    EXPECT_EQ(history.GetCount(), 20);
    EXPECT_EQ(*history.GetText(0), "row 0");
    EXPECT_EQ(*history.GetText(19), "row 19");
    history.Add("new");
    EXPECT_EQ(history.GetCount(), 20);
    EXPECT_EQ(*history.GetText(0), "row 1");

    history.DeleteAll();
    ASSERT_TRUE(history.Save().isOk());
    EXPECT_TRUE(savedRows().empty());
}

TEST_F(ClipboardHistoryTest, DataFileFailuresLeaveHistoryAndFileAsTheyWere)
{
    addAll({"kept 1", "kept 2"});
    ASSERT_TRUE(history.Save().isOk());
    addAll({"kept 3"});

    // The table refuses one row (a NULL text) in the middle of a save: nothing is written.
    {
        auto db = base::Database::open(prefs.database);
        ASSERT_TRUE(db.isOk());
        ASSERT_TRUE(db->execute("create trigger refuse before insert on Clipboard "
                                "when new.c_text = 'kept 3' begin "
                                "select raise(abort, 'the disk is full'); end")
                        .isOk());
    }
    const base::Status refused = history.Save();
    EXPECT_FALSE(refused.isOk());
    EXPECT_NE(refused.message().find("the disk is full"), std::string::npos) << refused.message();
    EXPECT_EQ(savedRows().size(), 2u) << "a failed save keeps the rows saved before";

    const std::string path = prefs.database;
    struct Case
    {
        std::string name;
        std::function<void()> breakFile;
    };
    const std::vector<Case> cases{
        {"missing data file", [&] { std::filesystem::remove(path); }},
        {"not a database",
         [&] {
             std::filesystem::remove(path);
             std::FILE* f = std::fopen(path.c_str(), "w");
             std::fputs("this is no database, just some text that is long enough", f);
             std::fclose(f);
         }},
        {"no Clipboard table",
         [&] {
             std::filesystem::remove(path);
             auto db = base::Database::create(path);
             ASSERT_TRUE(db.isOk());
             ASSERT_TRUE(db->execute("create table Other(x int)").isOk());
         }},
    };
    for (const Case& c : cases) {
        c.breakFile();
        const base::Status load = history.Load();
        EXPECT_FALSE(load.isOk()) << c.name;
        EXPECT_FALSE(load.message().empty()) << c.name;
        EXPECT_EQ(contents(), (std::vector<std::string>{"kept 1", "kept 2", "kept 3"})) << c.name;
        EXPECT_FALSE(history.Save().isOk()) << c.name;
    }
}

void saveRows(const std::string& path, const std::vector<std::string>& texts)
{
    auto db = base::Database::open(path);
    ASSERT_TRUE(db.isOk()) << db.status().message();
    ASSERT_TRUE(db->execute("delete from Clipboard").isOk());
    std::int64_t id = 0;
    for (const std::string& text : texts)
        ASSERT_TRUE(
            db->execute("insert into Clipboard(c_id, c_text) values(?, ?)", {id++, text}).isOk());
}

TEST_F(ClipboardHistoryTest, SaveOfAHistoryNotLoadedKeepsTheSavedItemsBeforeItsOwn)
{
    prefs.MaxClipboardItems = 5;
    saveRows(prefs.database, {"saved 1", "saved 2", "saved 3"});
    const auto texts = [&] {
        std::vector<std::string> result;
        for (const auto& row : savedRows())
            result.push_back(row.second);
        return result;
    };

    addAll({"a", "b"});
    ASSERT_TRUE(history.Save().isOk());
    EXPECT_EQ(texts(), (std::vector<std::string>{"saved 1", "saved 2", "saved 3", "a", "b"}));
    EXPECT_EQ(contents(), (std::vector<std::string>{"a", "b"})) << "the listing is unchanged";

    // Each save (an auto-save tick) writes the same rows again, never the saved items twice;
    // a new copy pushes the oldest saved item out of the bound.
    ASSERT_TRUE(history.Save().isOk());
    EXPECT_EQ(savedRows().size(), 5u);
    addAll({"c"});
    ASSERT_TRUE(history.Save().isOk());
    EXPECT_EQ(texts(), (std::vector<std::string>{"saved 2", "saved 3", "a", "b", "c"}));
    addAll({"d", "e", "f"});
    ASSERT_TRUE(history.Save().isOk());
    EXPECT_EQ(texts(), (std::vector<std::string>{"b", "c", "d", "e", "f"}));

    // A lowered bound never drops this session's own items.
    prefs.MaxClipboardItems = 2;
    ASSERT_TRUE(history.Save().isOk());
    EXPECT_EQ(texts(), (std::vector<std::string>{"b", "c", "d", "e", "f"}));

    // Once loaded, the history is the saved one and a save replaces it.
    ASSERT_TRUE(history.Load().isOk());
    history.Delete(0);
    ASSERT_TRUE(history.Save().isOk());
    EXPECT_EQ(texts(), (std::vector<std::string>{"c", "d", "e", "f"}));
}

TEST_F(ClipboardHistoryTest, StartingOverOnAnotherDataFileNeverOverwritesItsSavedItems)
{
    saveRows(prefs.database, {"old file"});
    ASSERT_TRUE(history.Load().isOk());
    addAll({"copied before the switch"});

    const std::string other = dir.file("other.dbf");
    ASSERT_TRUE(base::createDatabase(other).isOk());
    saveRows(other, {"other 1", "other 2"});
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "items kept" : "items dropped");
        prefs.database = dir.file("qxdat.dbf");
        ASSERT_TRUE(history.Load().isOk());
        addAll({"copied before the switch"});
        saveRows(other, {"other 1", "other 2"});
        prefs.database = other;
        history.StartOver(keep);
        EXPECT_EQ(history.GetCount(), keep ? 2 : 0);
        addAll({"copied after"});
        ASSERT_TRUE(history.Save().isOk());
        std::vector<std::string> expected{"other 1", "other 2"};
        if (keep)
            expected.insert(expected.end(), {"old file", "copied before the switch"});
        expected.push_back("copied after");
        std::vector<std::string> rows;
        for (const auto& row : savedRows())
            rows.push_back(row.second);
        EXPECT_EQ(rows, expected);
    }
}

} // namespace

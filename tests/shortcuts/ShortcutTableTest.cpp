// SPDX-License-Identifier: MIT
// The program's shortcut table: the case rule between the user and the stored rows, the
// data file taken from the preferences at each load, and what it answers before a load.
#include "shortcuts/ShortcutTable.h"
#include "base/DataFile.h"
#include "base/Preferences.h"
#include "shortcuts/CShortcut.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using shortcuts::ShortcutItem;
using shortcuts::ShortcutTable;

// Builds an owned row with only the shortcut and the text set; every other field keeps its
// default.
std::unique_ptr<ShortcutItem> item(std::string shortcut, std::string text)
{
    auto made = std::make_unique<ShortcutItem>();
    made->shortcut = std::move(shortcut);
    made->text = std::move(text);
    return made;
}

// Each test gets a fresh temporary directory with a newly created data file. The table is declared
// after the preferences, so it is constructed after them, and it stays unloaded until a test calls
// load.
class ShortcutTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The path is set before any load, because a load reads whichever file the preferences
        // name at that moment.
        preferences.database = dir.file("qxdat.dbf");
        ASSERT_TRUE(base::createDatabase(preferences.database));
    }

    testsupport::TempDir dir;
    base::Preferences preferences;
    ShortcutTable table{preferences};
};

// Every change is refused with the not-loaded message, except removal, which reports the general
// removal error instead.
TEST_F(ShortcutTableTest, BeforeTheLoadNothingIsFoundAndEveryChangeIsRefused)
{
    EXPECT_EQ(table.table(), nullptr);
    EXPECT_EQ(table.FindShortcut("abc"), nullptr);
    EXPECT_EQ(table.GetNextShortcut(), nullptr);
    EXPECT_FALSE(table.IsShortcutText("Alpha"));
    EXPECT_EQ(table.AddShortcut(item("abc", "Alpha")).message(), "The shortcuts are not loaded.");
    EXPECT_EQ(table.ReplaceShortcut(item("abc", "Alpha")).message(),
              "The shortcuts are not loaded.");
    EXPECT_EQ(table.RemoveShortcut("abc").message(), shortcuts::CShortcut::kRemoveError);
    EXPECT_EQ(table.RemoveAllShortcuts().message(), "The shortcuts are not loaded.");
}

TEST_F(ShortcutTableTest, TheCaseRuleFoldsWhatIsStoredAndWhatIsLookedUp)
{
    struct Case
    {
        int caseSensitive;
        std::string typed;  // the abbreviation as the user gives it
        std::string stored; // the key the row gets
        std::vector<std::string> found;
        std::vector<std::string> notFound;
    };
    const std::vector<Case> cases = {
        {0, "ABC", "abc", {"abc", "ABC", "aBc"}, {"ab", "abcd"}},
        {1, "ABC", "ABC", {"ABC"}, {"abc", "Abc"}},
        {1, "abc", "abc", {"abc"}, {"ABC"}},
        // Lower case beyond ASCII.
        {0, "ÉTÉ", "été", {"été", "ÉTÉ", "Été"}, {"ete"}},
        {1, "ÉTÉ", "ÉTÉ", {"ÉTÉ"}, {"été"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed + (c.caseSensitive ? " (case-sensitive)" : ""));
        // The rule is set before the load and the table is emptied, so rows from the previous case
        // do not carry over. The data file is shared across cases.
        preferences.ShortcutsCaseSensative = c.caseSensitive;
        table.load();
        ASSERT_TRUE(table.RemoveAllShortcuts());
        ASSERT_TRUE(table.AddShortcut(item(c.typed, "text")));
        // A raw lookup with the folded key shows that folding happens when the row is stored. With
        // rule 0, "ABC" is kept as "abc", and "aBc" finds it while "abcd" does not.
        EXPECT_NE(table.table()->Lookup(c.stored), nullptr);
        EXPECT_EQ(table.applyCaseRule(c.typed), c.stored);
        for (const std::string& key : c.found)
            EXPECT_NE(table.FindShortcut(key), nullptr) << key;
        for (const std::string& key : c.notFound)
            EXPECT_EQ(table.FindShortcut(key), nullptr) << key;
    }
}

TEST_F(ShortcutTableTest, ReplaceFoldsTheKeyAndTakesThePlaceOfTheFoldedShortcut)
{
    table.load();
    ASSERT_TRUE(table.AddShortcut(item("abc", "old")));
    // With the preferences' default rule, "ABC" folds to "abc", so it replaces the existing row
    // and the size stays 1.
    ASSERT_TRUE(table.ReplaceShortcut(item("ABC", "new")));
    ASSERT_NE(table.FindShortcut("abc"), nullptr);
    EXPECT_EQ(table.FindShortcut("abc")->text, "new");
    EXPECT_EQ(table.table()->size(), 1u);
    EXPECT_TRUE(table.IsShortcutText("new"));
    EXPECT_FALSE(table.IsShortcutText("New")) << "texts are compared exactly";
    EXPECT_FALSE(table.IsShortcutText("old"));
}

TEST_F(ShortcutTableTest, EachLoadReadsTheDataFileThePreferencesNameThen)
{
    table.load();
    ASSERT_TRUE(table.AddShortcut(item("abc", "Alpha")));
    const std::string first = preferences.database;
    preferences.database = dir.file("other.dbf");
    ASSERT_TRUE(base::createDatabase(preferences.database));

    // The reload opens the new, empty file. The "abc" row stays in the first file, so switching
    // back finds it, and "def" exists only in the second file.
    table.ReloadShortcuts();
    EXPECT_EQ(table.FindShortcut("abc"), nullptr);
    ASSERT_TRUE(table.AddShortcut(item("def", "Delta")));

    preferences.database = first;
    table.load();
    EXPECT_NE(table.FindShortcut("abc"), nullptr);
    EXPECT_EQ(table.FindShortcut("def"), nullptr);
}

} // namespace

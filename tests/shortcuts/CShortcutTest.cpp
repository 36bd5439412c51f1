// SPDX-License-Identifier: MIT
// The shortcut table against a real data file.
#include "shortcuts/CShortcut.h"
#include "base/DataFile.h"
#include "base/Database.h"
#include "shortcuts/Abbreviation.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <limits>

#include <filesystem>
#include <set>

using shortcuts::CShortcut;
using shortcuts::ShortcutItem;

namespace {

// Builds a ShortcutItem from its three fields, the description defaulting to empty, and returns it
// owned so it can be handed straight to Add or Replace.
std::unique_ptr<ShortcutItem> item(std::string shortcut, std::string text,
                                   std::string description = "")
{
    auto made = std::make_unique<ShortcutItem>();
    made->shortcut = std::move(shortcut);
    made->description = std::move(description);
    made->text = std::move(text);
    return made;
}

// Each test gets its own fixture, so each has its own TempDir and a database that SetUp creates
// before any CShortcut opens it. rows() and insertRow() open their own connection and see the file
// as another program would.
class CShortcutTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(base::createDatabase(path)); }

    // Mirrors one Shortcuts row as id, shortcut, description and text. The defaulted == lets a
    // whole table be checked in one EXPECT_EQ.
    struct Row
    {
        std::int64_t id;
        std::string shortcut;
        std::string description;
        std::string text;
        bool operator==(const Row&) const = default;
    };

    // Reads every row in rowid order, which is the order the rows were inserted, so a replaced row
    // shows up after older untouched ones. If the open fails it records the failure and returns an
    // empty list.
    std::vector<Row> rows()
    {
        std::vector<Row> result;
        auto db = base::Database::open(path);
        EXPECT_TRUE(db) << db.status().message();
        if (!db)
            return result;
        EXPECT_TRUE(
            db->query("select * from Shortcuts order by rowid", {}, [&](const base::SqlRow& row) {
                result.push_back({row.integer("s_id"), row.text("s_shortcut"), row.text("s_desc"),
                                  row.text("s_text")});
            }));
        return result;
    }

    // Writes a row directly, bypassing CShortcut, always with an empty description. Tests use it
    // for another program's writes and for states CShortcut would not write itself, such as two
    // rows with the same abbreviation.
    void insertRow(std::int64_t id, const std::string& shortcut, const std::string& text)
    {
        auto db = base::Database::open(path);
        ASSERT_TRUE(db) << db.status().message();
        ASSERT_TRUE(db->execute("insert into Shortcuts values(?, ?, '', ?)", {id, shortcut, text}));
    }

    // Drains GetNext until nullptr. A set is used because the enumeration order is not part of
    // what is checked.
    static std::set<std::string> enumerate(CShortcut& table)
    {
        std::set<std::string> keys;
        while (const ShortcutItem* next = table.GetNext())
            keys.insert(next->shortcut);
        return keys;
    }

    // dir must be declared before path, because path's initializer calls dir.file().
    testsupport::TempDir dir;
    std::string path = dir.file("qxdat.dbf");
};

// An empty file starts ids at 0. After a reload nextId is one past the largest stored id, so 41
// gives 42. RemoveAll clears the rows but not the count, so the next Add still gets 42.
TEST_F(CShortcutTest, IdsStartAtZeroAndContinueAfterReloadAndRemoveAll)
{
    {
        CShortcut table(path);
        ASSERT_TRUE(table.loadStatus());
        EXPECT_EQ(table.nextId(), 0);
        ASSERT_TRUE(table.Add(item("abc", "Alpha")));
        ASSERT_TRUE(table.Add(item("def", "Delta")));
    }
    // The braces closed the first table before its rows are read back.
    EXPECT_EQ(rows(), (std::vector<Row>{{0, "abc", "", "Alpha"}, {1, "def", "", "Delta"}}));

    insertRow(41, "big", "from elsewhere");
    CShortcut table(path);
    EXPECT_EQ(table.nextId(), 42);
    ASSERT_TRUE(table.RemoveAll());
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(table.GetNext(), nullptr);
    ASSERT_TRUE(table.Add(item("ghi", "Gamma")));
    EXPECT_EQ(rows(), (std::vector<Row>{{42, "ghi", "", "Gamma"}}));
}

// Rows load in order, so the later "abc" row (id 2) overwrites the first in memory, giving two
// entries: "abc" and "ABC". Lookup matches case and trailing spaces exactly.
TEST_F(CShortcutTest, LookupIsExactAndDuplicatesLoadAsTheLastRow)
{
    insertRow(0, "abc", "first");
    insertRow(1, "ABC", "upper");
    insertRow(2, "abc", "second");
    CShortcut table(path);
    ASSERT_NE(table.Lookup("abc"), nullptr);
    EXPECT_EQ(table.Lookup("abc")->text, "second");
    EXPECT_EQ(table.Lookup("abc")->id, 2);
    EXPECT_EQ(table.Lookup("ABC")->text, "upper");
    EXPECT_EQ(table.Lookup("Abc"), nullptr);
    EXPECT_EQ(table.Lookup("abc "), nullptr);
    EXPECT_EQ(table.size(), 2u);

    // Removing an abbreviation removes every row that carries it.
    ASSERT_TRUE(table.Remove("abc"));
    // Both "abc" rows, ids 0 and 2, are gone; only "ABC" survives.
    EXPECT_EQ(rows(), (std::vector<Row>{{1, "ABC", "", "upper"}}));
}

// A second Add of the same abbreviation leaves two rows in the file. The table reloads as "new"
// because the later row loads last.
TEST_F(CShortcutTest, AddingAnExistingAbbreviationDisplacesItInMemoryAndKeepsBothRows)
{
    CShortcut table(path);
    ASSERT_TRUE(table.Add(item("abc", "old")));
    ASSERT_TRUE(table.Add(item("abc", "new")));
    EXPECT_EQ(table.Lookup("abc")->text, "new");
    EXPECT_EQ(rows().size(), 2u);
    CShortcut reloaded(path);
    EXPECT_EQ(reloaded.Lookup("abc")->text, "new");
}

// Replace deletes every row of the abbreviation and inserts one row with the next id: 3, after
// loading a largest id of 2. A refused replacement (256 characters against a 255 limit) leaves
// memory and file exactly as they were.
TEST_F(CShortcutTest, ReplacingTakesEveryRowOfTheAbbreviationAllOrNothing)
{
    insertRow(0, "abc", "first");
    insertRow(1, "def", "other");
    insertRow(2, "abc", "second");
    CShortcut table(path);
    ASSERT_TRUE(table.Replace(item("abc", "new", "desc")));
    EXPECT_EQ(table.Lookup("abc")->text, "new");
    EXPECT_EQ(rows(), (std::vector<Row>{{1, "def", "", "other"}, {3, "abc", "desc", "new"}}));
    EXPECT_EQ(CShortcut(path).Lookup("abc")->text, "new");

    // A text too long for its column changes neither memory nor file.
    EXPECT_FALSE(table.Replace(item("abc", std::string(256, 't'))));
    EXPECT_EQ(table.Lookup("abc")->text, "new");
    EXPECT_EQ(rows().size(), 2u);
}

// The table loads with largest id 0, so it would give 1 next. Row 1 is taken behind its back, so
// Replace moves on to 2.
TEST_F(CShortcutTest, ReplacingPassesOverIdsTakenMeanwhileAndStopsAtTheLargestId)
{
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    insertRow(0, "abc", "first");
    CShortcut table(path);
    // Another program takes the id this table would give next.
    insertRow(1, "def", "other");
    ASSERT_TRUE(table.Replace(item("abc", "new")));
    EXPECT_EQ(rows(), (std::vector<Row>{{1, "def", "", "other"}, {2, "abc", "", "new"}}));

    // At the largest id the count stops: later rows take the lowest ids left, never a
    // negative one.
    insertRow(3, "ghi", "taken");
    insertRow(largest - 1, "pqr", "near the end");
    // With largest - 1 taken, "jkl" gets the largest id. Its second replacement frees that id and
    // takes it again. "mno" then gets 0, which became free when "abc" moved from 0 to 2.
    ASSERT_TRUE(table.Replace(item("jkl", "at the end")));
    ASSERT_TRUE(table.Replace(item("jkl", "again")));
    ASSERT_TRUE(table.Add(item("mno", "after")));
    EXPECT_EQ(rows(), (std::vector<Row>{{1, "def", "", "other"},
                                        {2, "abc", "", "new"},
                                        {3, "ghi", "", "taken"},
                                        {largest - 1, "pqr", "", "near the end"},
                                        {largest, "jkl", "", "again"},
                                        {0, "mno", "", "after"}}));
}

// A failed Remove returns a false Status carrying this exact message, and it touches neither the
// file nor memory.
TEST_F(CShortcutTest, RemovingAnUnknownAbbreviationReportsAndChangesNothing)
{
    CShortcut table(path);
    ASSERT_TRUE(table.Add(item("abc", "Alpha")));
    const base::Status removed = table.Remove("xyz");
    EXPECT_FALSE(removed);
    EXPECT_EQ(removed.message(), "Error occured:\nCannot remove from collection");
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_NE(table.Lookup("abc"), nullptr);
}

// Apostrophes and text that looks like SQL are stored and read back unchanged. The ids follow the
// order of adding, so after "it's" is removed only id 1 is left.
TEST_F(CShortcutTest, ApostrophesAreStoredFoundAndRemovedLikeAnyText)
{
    {
        CShortcut table(path);
        ASSERT_TRUE(table.Add(item("it's", "it is'); drop table Shortcuts; --", "'quoted'")));
        ASSERT_TRUE(table.Add(item("o'", "other")));
    }
    CShortcut table(path);
    ASSERT_NE(table.Lookup("it's"), nullptr);
    EXPECT_EQ(table.Lookup("it's")->text, "it is'); drop table Shortcuts; --");
    EXPECT_EQ(table.Lookup("it's")->description, "'quoted'");
    ASSERT_TRUE(table.Remove("it's"));
    EXPECT_EQ(rows(), (std::vector<Row>{{1, "o'", "", "other"}}));
}

// Limits count characters, not bytes: e12 is 24 bytes but is accepted as 12 characters, while 13
// characters are refused. A refused Add changes nothing, so neither the row count nor the table
// size moves, and nextId ends at 2 after the two accepted rows.
TEST_F(CShortcutTest, FieldsLongerThanTheirColumnsAreRefusedBeforeAnythingChanges)
{
    const std::string e12 = "éééééééééééé"; // 12 characters, 24 bytes
    struct Case
    {
        std::string shortcut, description, text;
        const char* message; // nullptr: accepted
    };
    const Case cases[] = {
        {std::string(12, 'a'), "", "t", nullptr},
        {e12, std::string(64, 'd'), std::string(255, 't'), nullptr},
        {std::string(13, 'a'), "", "t", "The shortcut holds at most 12 characters."},
        {e12 + "é", "", "t", "The shortcut holds at most 12 characters."},
        {"d65", std::string(65, 'd'), "t", "The description holds at most 64 characters."},
        {"t256", "", std::string(256, 't'), "The text holds at most 255 characters."},
    };
    CShortcut table(path);
    std::size_t stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortcut);
        const base::Status added = table.Add(item(c.shortcut, c.text, c.description));
        if (c.message) {
            EXPECT_FALSE(added);
            EXPECT_EQ(added.message(), c.message);
            EXPECT_EQ(table.Lookup(c.shortcut), nullptr);
        } else {
            EXPECT_TRUE(added) << added.message();
            ++stored;
        }
        EXPECT_EQ(rows().size(), stored);
        EXPECT_EQ(table.size(), stored);
    }
    EXPECT_EQ(table.nextId(), 2);
}

// With the file deleted, every write fails. Memory must then stay in step with what was last
// stored: no "def", nextId still 1, and "abc" still present.
TEST_F(CShortcutTest, AnInsertTheFileRefusesLeavesMemoryAsItWas)
{
    CShortcut table(path);
    ASSERT_TRUE(table.Add(item("abc", "Alpha")));
    std::filesystem::remove(path);
    const base::Status added = table.Add(item("def", "Delta"));
    EXPECT_FALSE(added);
    EXPECT_FALSE(added.message().empty());
    EXPECT_EQ(table.Lookup("def"), nullptr);
    EXPECT_EQ(table.nextId(), 1);
    EXPECT_FALSE(table.Remove("abc"));
    EXPECT_NE(table.Lookup("abc"), nullptr);
    EXPECT_FALSE(table.RemoveAll());
    EXPECT_EQ(table.size(), 1u);
}

// A missing file does not throw. loadStatus reports the failure, and the table stays empty but
// usable.
TEST_F(CShortcutTest, AMissingDataFileLoadsNothingAndSaysWhy)
{
    CShortcut table(dir.file("absent.dbf"));
    EXPECT_FALSE(table.loadStatus());
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.GetNext(), nullptr);
}

// After returning nullptr, GetNext starts over from the beginning, so two enumerations in a row
// see the same items.
TEST_F(CShortcutTest, EnumerationEndsWithNullAndStartsAgain)
{
    CShortcut table(path);
    EXPECT_EQ(table.GetNext(), nullptr);
    ASSERT_TRUE(table.Add(item("b", "2")));
    ASSERT_TRUE(table.Add(item("a", "1")));
    ASSERT_TRUE(table.Add(item("c", "3")));
    EXPECT_EQ(enumerate(table), (std::set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(enumerate(table), (std::set<std::string>{"a", "b", "c"}));
    // A removal in the middle of an enumeration starts it again rather than leaving the
    // cursor on a removed item.
    ASSERT_NE(table.GetNext(), nullptr);
    ASSERT_TRUE(table.Remove("b"));
    EXPECT_EQ(enumerate(table), (std::set<std::string>{"a", "c"}));
}

// ContainsText compares whole texts, case-sensitively. A prefix or a different case does not
// match.
TEST_F(CShortcutTest, ContainsTextComparesExactly)
{
    CShortcut table(path);
    ASSERT_TRUE(table.Add(item("abc", "Hello World")));
    EXPECT_TRUE(table.ContainsText("Hello World"));
    EXPECT_FALSE(table.ContainsText("hello world"));
    EXPECT_FALSE(table.ContainsText("Hello"));
}

// The callback answers whether a candidate is already in use, and each case's set plays the
// existing table. Candidates grow by one character while taken, so "hello world" goes hel, hell,
// hello, then "hello_". White space, including a newline, never appears in a key: "ab cd" gives
// "ab_" and "   " gives none. Counting is by character, so the Japanese text's first key is three
// characters long, not three bytes.
TEST(AbbreviationTest, DerivedFromTheText)
{
    struct Case
    {
        const char* text;
        std::set<std::string> taken;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"hello world", {}, "hel"},
        {"hello world", {"hel"}, "hell"},
        {"hello world", {"hel", "hell"}, "hello"},
        {"hello world", {"hel", "hell", "hello"}, "hello_"}, // "hello " ends in a space
        {"ab cd", {}, "ab_"},
        // White space never enters a key, wherever it falls in the first three characters.
        {"a bcd", {}, "a_"},
        {" abc", {}, "abc_"},
        {"   ", {}, std::nullopt},
        {"hi", {}, "hi"},
        {"hi", {"hi"}, "hi_"},
        {"abcdefghijkl", {"abc", "abcd", "abcde", "abcdef", "abcdefg", "abcdefgh"}, "abcdefghi"},
        {"abcdefghijkl",
         {"abc", "abcd", "abcde", "abcdef", "abcdefg", "abcdefgh", "abcdefghi"},
         "abcdefghij_"},
        {"日本語テキスト", {}, "日本語"},
        {"日本語テキスト", {"日本語"}, "日本語テ"},
        {"ab\ncd", {}, "ab_"},
    };
    // SCOPED_TRACE names the text of a failing case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shortcuts::deriveAbbreviation(
                      c.text, [&](const std::string& s) { return c.taken.count(s) > 0; }),
                  c.expected);
    }
}

} // namespace

// SPDX-License-Identifier: MIT
#include "base/DataFile.h"
#include "base/Database.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using base::Database;
using base::SqlValue;
using base::Status;

namespace {

class SchemaTest : public ::testing::Test
{
protected:
    // The file is created first, since Database::open on a missing file fails rather than making
    // one (see the last test); the opened database is then moved into db.
    void SetUp() override
    {
        ASSERT_TRUE(base::createDatabase(path).isOk());
        auto opened = Database::open(path);
        ASSERT_TRUE(opened) << opened.status().message();
        db.emplace(std::move(*opened));
    }

    // dir is declared before path so it already exists when path is built from it, as members are
    // initialised in declaration order.
    testsupport::TempDir dir;
    std::string path = dir.file("qxdat.dbf");
    // Optional so that the Database can be put in only after SetUp has created and opened the
    // file.
    std::optional<Database> db;
};

// A run of 'a' of the given length; with one-byte characters, its length is both its character
// count and its byte count.
std::string text(std::size_t length)
{
    return std::string(length, 'a');
}

TEST_F(SchemaTest, EveryTextColumnTakesItsWidthAndRefusesOneMore)
{
    // Each case names an insert, a maker of a row whose one varied column holds n characters, the
    // width that column takes, and the text its refusal must contain.
    struct Case
    {
        const char* insert;
        std::vector<SqlValue> (*row)(std::size_t);
        std::size_t width;
        const char* message;
    };
    const Case cases[] = {
        {"insert into Shortcuts values(?,?,?,?)",
         [](std::size_t n) {
             return std::vector<SqlValue>{std::int64_t(0), text(n), std::string("d"),
                                          std::string("t")};
         },
         12, "the shortcut holds at most 12 characters"},
        {"insert into Shortcuts values(?,?,?,?)",
         [](std::size_t n) {
             return std::vector<SqlValue>{std::int64_t(0), std::string("s"), text(n),
                                          std::string("t")};
         },
         64, "the description holds at most 64 characters"},
        {"insert into Shortcuts values(?,?,?,?)",
         [](std::size_t n) {
             return std::vector<SqlValue>{std::int64_t(0), std::string("s"), std::string("d"),
                                          text(n)};
         },
         255, "the text holds at most 255 characters"},
        {"insert into Env values(?,?,?)",
         [](std::size_t n) {
             return std::vector<SqlValue>{std::int64_t(0), text(n), std::string("d")};
         },
         20, "the environment name holds at most 20 characters"},
        {"insert into EnvApps values(?,?,?,?,?)",
         [](std::size_t n) {
             return std::vector<SqlValue>{std::int64_t(0), std::int64_t(0), std::string("n"),
                                          std::string("c"), text(n)};
         },
         4096, "the path holds at most 4096 bytes"},
        {"insert into SourceLib values(?,?,?,?,?,?,?)",
         [](std::size_t n) {
             // "/" plus n - 1 letters keeps the path at exactly n bytes, so the width and width +
             // 1 are tested here as in the other cases.
             return std::vector<SqlValue>{std::int64_t(0),   std::string("C"),  std::string("f"),
                                          std::string("d"),  "/" + text(n - 1), std::string("txt"),
                                          std::string("a.c")};
         },
         4096, "the path holds at most 4096 bytes"},
        {"insert into SourceLib values(?,?,?,?,?,?,?)",
         [](std::size_t n) {
             return std::vector<SqlValue>{std::int64_t(0),  std::string("C"),  std::string("f"),
                                          std::string("d"), std::string("/p"), std::string("txt"),
                                          text(n)};
         },
         30, "the file name holds at most 30 characters"},
    };
    // Each case inserts a row at exactly the width, which must succeed, then one character over,
    // which must fail with the case's message.
    for (const Case& c : cases) {
        // Every row uses id 0, so all four tables are emptied before each insert; that way a row
        // left by the previous insert cannot be what the next one runs into.
        ASSERT_TRUE(db->execute("delete from Shortcuts"));
        ASSERT_TRUE(db->execute("delete from Env"));
        ASSERT_TRUE(db->execute("delete from EnvApps"));
        ASSERT_TRUE(db->execute("delete from SourceLib"));
        EXPECT_TRUE(db->execute(c.insert, c.row(c.width)).isOk()) << c.message;
        ASSERT_TRUE(db->execute("delete from Shortcuts"));
        ASSERT_TRUE(db->execute("delete from Env"));
        ASSERT_TRUE(db->execute("delete from EnvApps"));
        ASSERT_TRUE(db->execute("delete from SourceLib"));
        const Status tooLong = db->execute(c.insert, c.row(c.width + 1));
        EXPECT_FALSE(tooLong.isOk()) << c.message;
        EXPECT_NE(tooLong.message().find(c.message), std::string::npos) << tooLong.message();
    }
}

TEST_F(SchemaTest, WidthsCountCharactersNotBytes)
{
    // Twelve two-byte sequences: 24 bytes but 12 characters, so the shortcut column of width 12
    // takes them only if it counts characters.
    const std::string twelveAccented = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                                       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";
    EXPECT_TRUE(db->execute("insert into Shortcuts values(?,?,?,?)",
                            {std::int64_t(0), twelveAccented, std::string(), std::string("t")}));
}

TEST_F(SchemaTest, PathsCountBytes)
{
    // "/" plus 2047 two-byte sequences is 4095 bytes. Adding "x" makes 4096 bytes, which is
    // accepted; adding another two-byte sequence makes 4097, which is refused, though both are far
    // under 4096 characters.
    std::string accented = "/";
    for (int i = 0; i < 2047; ++i)
        accented += "\xc3\xa9"; // 4095 bytes
    EXPECT_TRUE(db->execute(
        "insert into EnvApps values(?,?,?,?,?)",
        {std::int64_t(0), std::int64_t(0), std::string("n"), std::string(), accented + "x"}));
    const Status tooLong = db->execute(
        "insert into EnvApps values(?,?,?,?,?)",
        {std::int64_t(1), std::int64_t(0), std::string("n"), std::string(), accented + "\xc3\xa9"});
    EXPECT_NE(tooLong.message().find("the path holds at most 4096 bytes"), std::string::npos)
        << tooLong.message();
}

TEST_F(SchemaTest, ClipboardTextsOfAnyLengthAndApostrophesAreKept)
{
    // Bound through placeholders, the quotes and the statement-like tail are stored as plain data:
    // the text reads back equal and table Env still exists.
    const std::string longText = std::string(100000, 'x') + "it's \"quoted\"; drop table Env;--";
    ASSERT_TRUE(db->execute("insert into Clipboard values(?,?)", {std::int64_t(0), longText}));
    std::string read;
    ASSERT_TRUE(db->query("select c_text from Clipboard where c_text=?", {longText},
                          [&](const base::SqlRow& row) { read = row.text("c_text"); }));
    EXPECT_EQ(read, longText);
    const base::Result<bool> hasEnv = db->hasTable("Env");
    ASSERT_TRUE(hasEnv) << hasEnv.status().message();
    EXPECT_TRUE(hasEnv.value());
    // A table name that was never created gives a success holding false, not a failure.
    const base::Result<bool> hasDropped = db->hasTable("Dropped");
    ASSERT_TRUE(hasDropped) << hasDropped.status().message();
    EXPECT_FALSE(hasDropped.value());
}

TEST_F(SchemaTest, RequiredColumnsRefuseNull)
{
    // std::monostate binds as NULL; the required column refuses it even though the other values
    // fit.
    EXPECT_FALSE(db->execute("insert into Shortcuts values(?,?,?,?)",
                             {std::int64_t(0), std::monostate(), std::string(), std::string("t")}));
    EXPECT_FALSE(
        db->execute("insert into Clipboard values(?,?)", {std::int64_t(0), std::monostate()}));
}

TEST_F(SchemaTest, FirstIdIsZeroThenLargestPlusOne)
{
    // With the table empty, nextId gives 0; after a row with id 41 it gives 42, the largest id
    // plus one rather than the row count plus one.
    EXPECT_EQ(db->nextId("Env", "e_id").valueOr(-1), 0);
    ASSERT_TRUE(db->execute("insert into Env values(?,?,?)",
                            {std::int64_t(41), std::string("n"), std::string()}));
    EXPECT_EQ(db->nextId("Env", "e_id").valueOr(-1), 42);
}

TEST_F(SchemaTest, TransactionLeavesNothingBehindUnlessCommitted)
{
    {
        // The guard's destructor rolls back whatever was not committed, so the first block leaves
        // a count of 0 and the committed second block a count of 1.
        base::Transaction transaction(*db);
        ASSERT_TRUE(db->execute("insert into Env values(?,?,?)",
                                {std::int64_t(0), std::string("n"), std::string()}));
        // Not committed: the guard rolls it back.
    }
    int rows = -1;
    ASSERT_TRUE(db->query("select count(*) from Env", {},
                          [&](const base::SqlRow& row) { rows = int(row.integer(0)); }));
    EXPECT_EQ(rows, 0);
    {
        base::Transaction transaction(*db);
        ASSERT_TRUE(db->execute("insert into Env values(?,?,?)",
                                {std::int64_t(0), std::string("n"), std::string()}));
        ASSERT_TRUE(transaction.commit());
    }
    ASSERT_TRUE(db->query("select count(*) from Env", {},
                          [&](const base::SqlRow& row) { rows = int(row.integer(0)); }));
    EXPECT_EQ(rows, 1);
}

TEST(DatabaseOpenTest, MissingFileIsAnErrorNotANewFile)
{
    testsupport::TempDir dir;
    // Opening a missing file fails with a message naming the file and leaves no file behind.
    const auto db = Database::open(dir.file("absent.dbf"));
    EXPECT_FALSE(db);
    EXPECT_FALSE(db.status().isOk());
    EXPECT_NE(db.status().message().find("Cannot open the database file "), std::string::npos)
        << db.status().message();
    EXPECT_FALSE(std::filesystem::exists(dir.file("absent.dbf")));
}

} // namespace

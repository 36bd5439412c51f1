// SPDX-License-Identifier: MIT
// A data file made by the earlier schema (checked in beside this test) opened as the program
// opens it: every row kept, the path columns widened, the upgrade done once.
#include "base/SchemaUpgrade.h"
#include "base/DataFile.h"
#include "base/Database.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using base::Database;
using base::SqlValue;
using base::Status;

namespace {

class SchemaUpgradeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The checked-in fixture is found through SCRIVLET_SOURCE_DIR. copy_file without an
        // error_code throws if the copy fails, and each test works on its own copy in a fresh
        // directory.
        const char* source = std::getenv("SCRIVLET_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        fs::copy_file(fs::path(source) / "tests/base/data/earlier-schema.dbf", path);
    }

    // Every row of every table, each as its columns joined with '|', in id order.
    std::vector<std::string> allRows()
    {
        std::vector<std::string> rows;
        // The file is opened anew on each call, so rows are read as they stand on disk at that
        // moment; NULL is written out so that it differs from an empty text.
        auto db = Database::open(path);
        EXPECT_TRUE(db) << db.status().message();
        if (!db)
            return rows;
        // "order by 1" sorts by each table's first column, so two reads of unchanged data give
        // equal lists.
        for (const char* query :
             {"select * from Shortcuts order by 1",
              "select * from SourceLib "
              "order by 1",
              "select * from Env order by 1", "select * from EnvApps order by 1",
              "select * from Clipboard order by 1"}) {
            EXPECT_TRUE(db->query(query, {}, [&rows](const base::SqlRow& row) {
                std::string joined;
                for (int c = 0; c < row.columnCount(); ++c)
                    joined += (row.isNull(c) ? std::string("NULL") : row.text(c)) + "|";
                rows.push_back(joined);
            }));
        }
        return rows;
    }

    // Inserts the same id and path into EnvApps and SourceLib and returns the first failure, so
    // SourceLib is tried only once EnvApps has taken the row.
    Status insertPaths(std::int64_t id, const std::string& value)
    {
        Status status = Status::ok();
        auto db = Database::open(path);
        if (!db)
            return db.status();
        if (status = db->execute("insert into EnvApps values(?,?,?,?,?)",
                                 {id, std::int64_t(0), std::string("n"), std::string(), value});
            !status)
            return status;
        return db->execute("insert into SourceLib values(?,?,?,?,?,?,?)",
                           {id, std::string("C"), std::string("f"), std::string(), value,
                            std::string("txt"), std::string("a.c")});
    }

    testsupport::TempDir dir;
    std::string path = dir.file("qxdat.dbf");
};

// A 121-byte path fails on the file as checked in, so the later widening is a real change to the
// file.
TEST_F(SchemaUpgradeTest, TheEarlierFileRefusesLongPathsBeforeTheUpgrade)
{
    // The fixture is what the earlier schema made: the narrow paths are there to widen.
    EXPECT_FALSE(insertPaths(10, "/" + std::string(120, 'p')));
}

TEST_F(SchemaUpgradeTest, OpeningKeepsEveryRowAndTakesPathsUpTo4096Bytes)
{
    const std::vector<std::string> before = allRows();
    // The fixture holds 11 rows across the five tables, and checking the count catches a read of
    // an empty or wrong file.
    ASSERT_EQ(before.size(), 11u);

    base::DataFilePrompts prompts;
    // Both prompts answer no, so Ready with created false means the existing file was kept and
    // upgraded without any question being accepted.
    prompts.confirmCreateMissing = [](const std::string&) { return false; };
    prompts.confirmReplaceUnusable = [](const std::string&, const std::string&,
                                        const std::string&) { return false; };
    const base::DataFileResult result =
        base::ensureDataFile(path, false, dir.path().string(), prompts);
    EXPECT_EQ(result.outcome, base::DataFileOutcome::Ready) << result.message;
    EXPECT_TRUE(result.message.empty()) << result.message;
    EXPECT_FALSE(result.created);
    EXPECT_TRUE(base::checkDataFile(path));

    EXPECT_EQ(allRows(), before);
    // "/" plus 4095 letters is 4096 bytes, the new limit for both path columns; one more byte is
    // refused.
    const std::string longest = "/" + std::string(4095, 'p');
    EXPECT_TRUE(insertPaths(10, longest));
    const Status tooLong = insertPaths(11, longest + "p");
    EXPECT_NE(tooLong.message().find("the path holds at most 4096 bytes"), std::string::npos)
        << tooLong.message();
    // The other widths stay as they were.
    auto db = Database::open(path);
    ASSERT_TRUE(db);
    // A 21-character value in the third EnvApps column is still refused, because only the path
    // widths grew.
    EXPECT_FALSE(db->execute("insert into EnvApps values(?,?,?,?,?)",
                             {std::int64_t(12), std::int64_t(0), std::string(21, 'n'),
                              std::string(), std::string("/bin/x")}));

    // A second open finds nothing to do and changes nothing.
    const std::vector<std::string> upgraded = allRows();
    // Upgrading a file that is already upgraded succeeds and leaves every row as it was.
    EXPECT_TRUE(base::upgradeDataFile(path));
    EXPECT_EQ(allRows(), upgraded);
}

TEST_F(SchemaUpgradeTest, AFileThatCannotBeWrittenIsLeftAsItWas)
{
    const std::vector<std::string> before = allRows();
    // Permissions are given back before any assertion, so later opens and the directory's removal
    // still work; root may write regardless, hence the skip.
    fs::permissions(path, fs::perms::owner_read);
    const Status upgraded = base::upgradeDataFile(path);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    if (upgraded)
        GTEST_SKIP() << "the file could be written regardless (running as root)";
    EXPECT_NE(upgraded.message().find("Cannot upgrade the database file"), std::string::npos)
        << upgraded.message();
    EXPECT_EQ(allRows(), before);
    // After the failed upgrade, the narrow path limit still holds.
    EXPECT_FALSE(insertPaths(10, "/" + std::string(120, 'p')));
}

} // namespace

// SPDX-License-Identifier: MIT
// A data file whose rows another program numbered: ids at the end of the range and ids that
// are text. Every store still adds rows, each with an id no row holds.
#include "base/DataFile.h"
#include "base/Database.h"
#include "base/RowId.h"
#include "environments/EnvironmentStore.h"
#include "shortcuts/CShortcut.h"
#include "sourcelib/SourceLibStore.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using base::Status;

// Each test gets an empty data file that is then filled from odd-ids.sql, one line at a time,
// through a single connection.
class OddIdsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base::createDatabase(path).isOk());
        // getenv gives null when the variable is unset; the fixture is then looked up under ".",
        // relative to the working directory.
        const char* source = std::getenv("SCRIVLET_SOURCE_DIR");
        const std::string fixture = testsupport::readFile(std::string(source ? source : ".") +
                                                          "/tests/app/data/odd-ids.sql");
        // An empty read stops the test here, before any check expects rows that were never loaded.
        ASSERT_FALSE(fixture.empty());
        auto db = base::Database::open(path);
        ASSERT_TRUE(db) << db.status().message();
        // One statement per line; the comment lines are statements of their own to the engine.
        std::size_t start = 0;
        while (start < fixture.size()) {
            // When no newline follows, end is npos: substr then takes the rest of the text, and
            // start jumps to size, which ends the loop.
            const std::size_t end = fixture.find('\n', start);
            const std::string line = fixture.substr(start, end - start);
            start = end == std::string::npos ? fixture.size() : end + 1;
            // rfind with position 0 only tests whether the line starts with "--". Blank lines and
            // comment lines are skipped, so a statement that spans several lines would fail as
            // fragments.
            if (line.empty() || line.rfind("--", 0) == 0)
                continue;
            // The failing line is printed, so a broken fixture statement can be found.
            ASSERT_TRUE(db->execute(line)) << line;
        }
    }

    std::vector<std::string> ids(const std::string& table, const std::string& column)
    {
        std::vector<std::string> found;
        auto db = base::Database::open(path);
        EXPECT_TRUE(db);
        EXPECT_TRUE(db->query("select " + column + " from " + table + " order by rowid", {},
                              [&](const base::SqlRow& row) { found.push_back(row.text(0)); }));
        return found;
    }

    testsupport::TempDir dir;
    std::string path = dir.file("qxdat.dbf");
};

TEST_F(OddIdsTest, TheNextIdIsTheLargestWholeNumberPlusOneOrTheLowestUnused)
{
    struct Case
    {
        const char* table;
        const char* column;
        std::int64_t expected;
    };
    // The rule: the largest whole id plus one, unless that largest is the 64-bit maximum; in that
    // case, the lowest unused id from 0. Env holds 'abc' and 1, which gives 2. EnvApps holds only
    // the maximum, so 0 is free. SourceLib holds 0, 1 and the maximum, so 2. Clipboard is empty,
    // so 0.
    const Case cases[] = {
        {"Shortcuts", "s_id", 1}, // 0 and the largest: the numbering cannot go on
        {"Env", "e_id", 2},       // text passed over
        {"EnvApps", "a_id", 0},   // only the largest
        {"SourceLib", "l_id", 2}, // text, 0, 1 and the largest
        {"Clipboard", "c_id", 0},
    };
    auto db = base::Database::open(path);
    ASSERT_TRUE(db);
    for (const Case& c : cases) {
        // nextId returns a Result; a failure is reported with the table's name and ends the test.
        const base::Result<std::int64_t> next = db->nextId(c.table, c.column);
        ASSERT_TRUE(next) << c.table << ": " << next.status().message();
        EXPECT_EQ(next.value(), c.expected) << c.table;
    }
}

TEST_F(OddIdsTest, EveryStoreKeepsAdding)
{
    const auto dataFile = [this] { return path; };

    // CShortcut takes the path itself rather than a callable, and loadStatus must pass before Add
    // is used.
    shortcuts::CShortcut table(path);
    ASSERT_TRUE(table.loadStatus());
    // Shortcuts holds 0 and the maximum, so the two adds take 1 and then 2; rowid order places
    // them after the existing rows: {0, max, 1, 2}.
    for (const char* key : {"one", "two"}) {
        auto item = std::make_unique<shortcuts::ShortcutItem>();
        item->shortcut = key;
        item->text = key;
        const Status added = table.Add(std::move(item));
        EXPECT_TRUE(added) << added.message();
    }
    EXPECT_EQ(ids("Shortcuts", "s_id"),
              (std::vector<std::string>{"0", "9223372036854775807", "1", "2"}));

    environments::EnvironmentStore environments(dataFile);
    const base::Result<std::int64_t> environment =
        environments.add("new", "", {{"app", "", "/bin/true"}, {"app2", "", "/bin/true"}});
    ASSERT_TRUE(environment) << environment.status().message();
    EXPECT_EQ(environment.value(), 2);
    EXPECT_EQ(ids("EnvApps", "a_id"), (std::vector<std::string>{"9223372036854775807", "0", "1"}));

    sourcelib::SourceLibStore sources(dataFile);
    const base::Result<std::int64_t> added = sources.add({"C", "new", "", "/src/e.c"});
    ASSERT_TRUE(added) << added.status().message();
    // SourceLib holds 0, 1 and the maximum, so the first add takes 2; after that the lowest unused
    // id is 3, which the second add takes.
    EXPECT_EQ(added.value(), 2);
    const base::Result<std::int64_t> addedNext = sources.add({"C", "newer", "", "/src/f.c"});
    ASSERT_TRUE(addedNext) << addedNext.status().message();
    EXPECT_EQ(addedNext.value(), 3);
}

TEST_F(OddIdsTest, ARowIsRemovedOrReadByItsOwnIdAndAnIdThatNamesNoRowIsRefused)
{
    {
        // The scope ends this db object before the stores below open the file for themselves.
        auto db = base::Database::open(path);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute("insert into EnvApps values(5, 'abc', 'abc app', '', '/bin/abc')"));
        ASSERT_TRUE(db->execute("insert into Env values(0.5, 'fraction', '')"));
        ASSERT_TRUE(db->execute("insert into SourceLib values(0.5, 'C', 'fraction', '', "
                                "'/src/h.c', '', 'h.c')"));
    }
    const auto dataFile = [this] { return path; };
    Status status = Status::ok();

    environments::EnvironmentStore environments(dataFile);
    std::vector<base::RowId> listed;
    const auto environmentsListed = environments.list();
    ASSERT_TRUE(environmentsListed) << environmentsListed.status().message();
    for (const environments::Environment& e : environmentsListed.value())
        listed.push_back(e.id);
    // RowId holds either a text or a whole number; the 0.5 row comes back as std::monostate, the
    // form every store call refuses.
    EXPECT_EQ(listed, (std::vector<base::RowId>{std::string("abc"), 1, std::monostate{}}));

    // Looking up applications by the text id finds the one inserted above for 'abc'.
    const auto apps = environments.applicationsOf(std::string("abc"));
    ASSERT_TRUE(apps) << apps.status().message();
    ASSERT_EQ(apps->size(), 1u);
    EXPECT_EQ(apps->at(0).path, "/bin/abc");
    const auto noApps = environments.applicationsOf(std::monostate{});
    EXPECT_FALSE(noApps);
    EXPECT_EQ(noApps.status().message(), base::unusableIdMessage("environment"));

    // A refused removal returns the same message as a refused lookup and deletes no row.
    const Status refused = environments.remove(std::monostate{});
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.message(), base::unusableIdMessage("environment"));
    EXPECT_EQ(ids("Env", "e_id"), (std::vector<std::string>{"abc", "1", "0.5"}));
    ASSERT_TRUE(environments.remove(std::string("abc")));
    EXPECT_EQ(ids("Env", "e_id"), (std::vector<std::string>{"1", "0.5"}));
    // Id 5, the application of 'abc', is gone; the maximum-id application of another environment
    // stays.
    EXPECT_EQ(ids("EnvApps", "a_id"), (std::vector<std::string>{"9223372036854775807"}))
        << "the removed environment's application goes with it, no other";

    sourcelib::SourceLibStore sources(dataFile);
    // find gives a Result holding an optional: the Result says whether the lookup ran, and the
    // optional says whether a row has that id.
    const auto found = sources.find(std::string("abc"));
    ASSERT_TRUE(found) << found.status().message();
    ASSERT_TRUE(found.value().has_value());
    EXPECT_EQ(found.value()->path, "/src/a.c");
    const auto notFound = sources.find(std::monostate{});
    EXPECT_FALSE(notFound);
    EXPECT_EQ(notFound.status().message(), base::unusableIdMessage("source file"));
    EXPECT_FALSE(sources.remove(std::monostate{}));
    ASSERT_TRUE(sources.remove(std::string("abc")));
    // Only 'abc' is removed; 0, 1, the maximum and 0.5 remain in rowid order.
    EXPECT_EQ(ids("SourceLib", "l_id"),
              (std::vector<std::string>{"0", "1", "9223372036854775807", "0.5"}));
}

TEST_F(OddIdsTest, TablesWhoseNumberingCannotGoOnAreNamedOnceAtStart)
{
    // Both prompts answer no, so ensureDataFile can neither create a data file nor replace one;
    // Ready can only come from the file SetUp created.
    base::DataFilePrompts prompts;
    prompts.confirmCreateMissing = [](const std::string&) { return false; };
    prompts.confirmReplaceUnusable = [](const std::string&, const std::string&,
                                        const std::string&) { return false; };
    const auto result = base::ensureDataFile(path, false, dir.path().string(), prompts);
    ASSERT_EQ(result.outcome, base::DataFileOutcome::Ready) << result.message;
    // Three notes, one for each table that holds the 64-bit maximum. Env and Clipboard are absent,
    // and Env could still go on numbering from 2.
    ASSERT_EQ(result.notes.size(), 3u);
    for (const char* table : {"Shortcuts", "EnvApps", "SourceLib"}) {
        EXPECT_EQ(std::count_if(result.notes.begin(), result.notes.end(),
                                [&](const std::string& note) {
                                    // The space after the name keeps "table Env" from matching a
                                    // note about "table EnvApps".
                                    return note.find("table " + std::string(table) + " ") !=
                                           std::string::npos;
                                }),
                  1)
            << table;
    }
    // The first note names the data file's path.
    EXPECT_NE(result.notes.front().find(path), std::string::npos);
}

} // namespace

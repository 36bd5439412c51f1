// SPDX-License-Identifier: MIT
#include "environments/EnvironmentStore.h"
#include "base/DataFile.h"
#include "base/Database.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using environments::Application;
using environments::EnvironmentStore;

// One EnvApps row as read straight from the table; the defaulted == compares every member, so a
// whole table can be checked against an expected vector in a single EXPECT_EQ.
struct AppRow
{
    std::int64_t id;
    std::int64_t environment;
    std::string name;
    std::string commandLine;
    std::string path;
    bool operator==(const AppRow&) const = default;
};

class EnvironmentStoreTest : public ::testing::Test
{
protected:
    // Each test starts from a freshly created database in its own temporary directory, which is
    // why the tests can expect the first ids to be zero.
    void SetUp() override { ASSERT_TRUE(base::createDatabase(m_file).isOk()); }

    // Adds through the store and turns a failure into a test failure plus -1, so callers can use
    // the returned id directly without checking it.
    std::int64_t add(const std::string& name, const std::vector<Application>& apps,
                     const std::string& description = "desc")
    {
        const base::Result<std::int64_t> id = store.add(name, description, apps);
        EXPECT_TRUE(id) << id.status().message();
        return id.valueOr(-1);
    }

    // Reads EnvApps over a separate connection instead of through the store, so the tests see what
    // was actually written; ordering by a_id makes the comparison independent of storage order.
    std::vector<AppRow> appRows()
    {
        std::vector<AppRow> rows;
        auto db = base::Database::open(m_file);
        EXPECT_TRUE(db.isOk());
        EXPECT_TRUE(
            db->query(
                  "select a_id, a_e_id, a_name, a_cmdline, a_path from EnvApps "
                  "order by a_id",
                  {},
                  [&](const base::SqlRow& r) {
                      rows.push_back({r.integer(0), r.integer(1), r.text(2), r.text(3), r.text(4)});
                  })
                .isOk());
        return rows;
    }

    // Runs raw SQL on the same data file, used below to install a trigger that makes inserts fail.
    void execute(const std::string& sql)
    {
        auto db = base::Database::open(m_file);
        ASSERT_TRUE(db.isOk());
        ASSERT_TRUE(db->execute(sql).isOk());
    }

    // On failure the test is marked failed and an empty list comes back, so later size checks fail
    // plainly instead of crashing.
    std::vector<environments::Environment> listed()
    {
        auto environments = store.list();
        EXPECT_TRUE(environments) << environments.status().message();
        return environments.valueOr({});
    }

    testsupport::TempDir m_dir;
    // m_dir is declared before m_file, so the directory exists when the file name is taken from
    // it.
    std::string m_file = m_dir.file("qxdat.dbf");
    // The store asks this lambda for the file name on each operation, so reassigning m_file in a
    // test redirects every later store call.
    EnvironmentStore store{[this] { return m_file; }};
};

const Application kEditor{"editor", "file.txt", "/opt/tools/edit"};
const Application kShell{"shell", "", "/usr/bin/sh"};

TEST_F(EnvironmentStoreTest, IdsStartAtZeroAndApplicationIdsRunOnAcrossEnvironments)
{
    // Environments get 0 and 1, while application ids run on globally: the second environment's
    // only application gets 2, not 0.
    EXPECT_EQ(add("first", {kEditor, kShell}), 0);
    EXPECT_EQ(add("second", {kShell}), 1);
    EXPECT_EQ(appRows(), (std::vector<AppRow>{{0, 0, "editor", "file.txt", "/opt/tools/edit"},
                                              {1, 0, "shell", "", "/usr/bin/sh"},
                                              {2, 1, "shell", "", "/usr/bin/sh"}}));
}

TEST_F(EnvironmentStoreTest, TheLargestIdIsReusedOnlyAfterItsRowIsDeleted)
{
    add("a", {kEditor});
    add("b", {kEditor});
    add("c", {kEditor});
    // Ids are now 0 and 2; the next id is one past the largest, 3, so the freed 1 stays unused.
    ASSERT_TRUE(store.remove(1).isOk());
    EXPECT_EQ(add("d", {kEditor}), 3) << "a smaller free id is not reused";
    // With 3 gone the largest is 2 again, so the next add gets 3 once more.
    ASSERT_TRUE(store.remove(3).isOk());
    EXPECT_EQ(add("e", {kEditor}), 3) << "the largest id comes back once deleted";
}

TEST_F(EnvironmentStoreTest, RemovingOneEnvironmentRemovesExactlyItsApplications)
{
    add("keep", {kEditor});
    const auto gone = add("gone", {kEditor, kShell});
    add("keep too", {kShell});
    ASSERT_TRUE(store.remove(gone).isOk());

    const auto names = listed();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].name, "keep");
    EXPECT_EQ(names[1].name, "keep too");
    EXPECT_EQ(appRows(), (std::vector<AppRow>{{0, 0, "editor", "file.txt", "/opt/tools/edit"},
                                              {3, 2, "shell", "", "/usr/bin/sh"}}));
    EXPECT_TRUE(store.remove(42).isOk()) << "an unknown id removes nothing, quietly";
    EXPECT_EQ(listed().size(), 2u);
}

TEST_F(EnvironmentStoreTest, RemoveAllEmptiesBothTables)
{
    add("a", {kEditor});
    add("b", {kShell, kEditor});
    ASSERT_TRUE(store.removeAll().isOk());
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(appRows().empty());
    // With both tables empty, numbering starts over at zero.
    EXPECT_EQ(add("again", {kShell}), 0);
}

TEST_F(EnvironmentStoreTest, ApplicationsComeBackInTheOrderTheyWereListed)
{
    const Application third{"third", "", "/bin/c"};
    const auto id = add("ordered", {kShell, kEditor, third});
    const auto applications = store.applicationsOf(id);
    ASSERT_TRUE(applications) << applications.status().message();
    EXPECT_EQ(applications.value(), (std::vector<Application>{kShell, kEditor, third}));
}

TEST_F(EnvironmentStoreTest, AFailingApplicationRowLeavesNeitherEnvironmentNorOrphans)
{
    add("before", {kEditor});
    // The trigger aborts only the insert of an application named boom; placing it second means one
    // application row is written before the failure, so the check below shows that row and the
    // environment row are undone too.
    execute("create trigger refuse before insert on EnvApps when new.a_name='boom' "
            "begin select raise(abort, 'disk full'); end");
    const base::Status status = store.add("half", "", {kShell, {"boom", "", "/bin/x"}}).status();
    EXPECT_FALSE(status.isOk());
    EXPECT_NE(status.message().find("disk full"), std::string::npos) << status.message();

    const auto environments = listed();
    ASSERT_EQ(environments.size(), 1u);
    EXPECT_EQ(environments[0].name, "before");
    // Only the application of "before" remains.
    EXPECT_EQ(appRows().size(), 1u);
}

TEST_F(EnvironmentStoreTest, ApostrophesAreStoredAndReadBackAsTyped)
{
    // Single and double quotes and text that reads like SQL must come back unchanged in every
    // field.
    const Application quoted{"O'Neil's", "--title='it''s' \"x\"", "/home/o'neil/bin/run it"};
    const auto id = add("Bob's env", {quoted}, "it's; drop table Env; --");
    const auto environments = listed();
    ASSERT_EQ(environments.size(), 1u);
    EXPECT_EQ(environments[0].name, "Bob's env");
    EXPECT_EQ(environments[0].description, "it's; drop table Env; --");
    EXPECT_EQ(store.applicationsOf(id).valueOr({}), std::vector<Application>{quoted});
}

TEST_F(EnvironmentStoreTest, ValuesOfFullWidthAreStoredWholeAndLongerOnesAreRefused)
{
    struct Case
    {
        const char* field;
        std::string name, description;
        Application application;
    };
    // The widest values that fit: 20 characters for an environment name, 60 for a description, and
    // a 4096-character path.
    const std::string e20(20, 'n'), e60(60, 'd'), p4096 = "/" + std::string(4095, 'p');
    const Application full{std::string(20, 'a'), std::string(60, 'c'), p4096};
    // Each longer case differs from a fitting one by a single character.
    const std::vector<Case> tooLong{
        {"environment name", e20 + "x", e60, full},
        {"description", e20, e60 + "x", full},
        {"application name", e20, e60, {full.name + "x", full.commandLine, full.path}},
        {"command line", e20, e60, {full.name, full.commandLine + "x", full.path}},
        {"path", e20, e60, {full.name, full.commandLine, full.path + "x"}},
    };
    for (const Case& c : tooLong) {
        const base::Status status =
            store.add(c.name, c.description, {kShell, c.application}).status();
        ASSERT_FALSE(status.isOk()) << c.field;
        // Only the start of the message is fixed; it names the field that is too long.
        EXPECT_NE(status.message().find(std::string("The ") + c.field + " holds at most"),
                  std::string::npos)
            << status.message();
        EXPECT_TRUE(listed().empty()) << c.field;
        EXPECT_TRUE(appRows().empty()) << c.field;
    }

    const auto id = add(e20, {full}, e60);
    EXPECT_EQ(listed()[0].name, e20);
    EXPECT_EQ(listed()[0].description, e60);
    EXPECT_EQ(store.applicationsOf(id).valueOr({}), std::vector<Application>{full});
}

TEST_F(EnvironmentStoreTest, WidthsCountCharactersNotBytes)
{
    // Twenty two-byte characters make 40 bytes, yet they fit a name limited to 20 characters.
    const std::string twentyAccents = [] {
        std::string s;
        for (int i = 0; i < 20; ++i)
            s += "\xC3\xA9"; // é
        return s;
    }();
    EXPECT_EQ(add(twentyAccents, {kShell}), 0);
    EXPECT_EQ(listed()[0].name, twentyAccents);
}

TEST_F(EnvironmentStoreTest, EachOperationUsesTheDataFileNamedAtThatMoment)
{
    add("in the first file", {kShell});
    const std::string second = m_dir.file("other.dbf");
    ASSERT_TRUE(base::createDatabase(second).isOk());
    // std::exchange points m_file at the second file and hands back the first, so it can be
    // restored later.
    const std::string first = std::exchange(m_file, second);
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(add("in the second file", {kShell}), 0);
    m_file = first;
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_EQ(listed()[0].name, "in the first file");
}

TEST_F(EnvironmentStoreTest, AMissingDataFileIsReportedNotCreated)
{
    // The name points to a file that was never created.
    m_file = m_dir.file("missing.dbf");
    EXPECT_FALSE(store.list());
    EXPECT_FALSE(store.list().status().isOk());
    EXPECT_FALSE(store.add("x", "", {kShell}).status().isOk());
    // A failed operation must not leave an empty database behind under that name.
    EXPECT_FALSE(std::filesystem::exists(m_file));
}

} // namespace

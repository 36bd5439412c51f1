// SPDX-License-Identifier: MIT
#include "app/DataFile.h"
#include "app/Database.h"
#include "app/Schema.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using app::DataFileOutcome;
using app::ensureDataFile;

using testsupport::readFile;

namespace {

// Counts each kind of prompt and answers every prompt with answer. reason keeps the last reason
// given.
struct PromptLog
{
    int missingAsked = 0;
    int unusableAsked = 0;
    std::string reason;
    bool answer = true;

    // The prompts capture this, so the log must outlive the returned prompts.
    app::DataFilePrompts prompts()
    {
        app::DataFilePrompts p;
        p.confirmCreateMissing = [this](const std::string&) {
            ++missingAsked;
            return answer;
        };
        p.confirmReplaceUnusable = [this](const std::string&, const std::string& why,
                                          const std::string&) {
            ++unusableAsked;
            reason = why;
            return answer;
        };
        return p;
    }
};

// Truncates any existing file and writes content.
void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path) << content;
}

// Returns -1 when the file cannot be opened or the query gives no row.
int rowCount(const std::string& path, const std::string& table)
{
    app::Status status = app::Status::ok();
    auto db = app::Database::open(path, status);
    int count = -1;
    if (db)
        status = db->query("select count(*) from " + table, {},
                           [&](const app::SqlRow& row) { count = int(row.integer(0)); });
    return count;
}

class DataFileTest : public ::testing::Test
{
protected:
    testsupport::TempDir dir;
    PromptLog log;
    // A fresh temp folder per test, so backups and data files never carry over between tests.
    std::string dataFile = dir.file("qxdat.dbf");
};

// true marks a first run. qxdat.v0 is taken, so the old file must move to qxdat.v1, and v0 must
// stay untouched.
TEST_F(DataFileTest, FirstRunMovesAnExistingFileToTheLowestFreeBackupName)
{
    writeFile(dataFile, "old data");
    writeFile(dir.file("qxdat.v0"), "older backup");
    const auto result = ensureDataFile(dataFile, true, dir.path().string(), log.prompts());
    ASSERT_EQ(result.outcome, DataFileOutcome::Ready) << result.message;
    EXPECT_EQ(result.backupName, "qxdat.v1");
    EXPECT_EQ(readFile(dir.file("qxdat.v1")), "old data");
    EXPECT_EQ(readFile(dir.file("qxdat.v0")), "older backup");
    EXPECT_TRUE(app::checkDataFile(dataFile).isOk());
    EXPECT_EQ(log.missingAsked + log.unusableAsked, 0);
}

// With no file on a first run, a new one is made, no backup is named, and every table in the
// schema is empty.
TEST_F(DataFileTest, FirstRunWithoutAFileCreatesOneWithoutAsking)
{
    const auto result = ensureDataFile(dataFile, true, dir.path().string(), log.prompts());
    ASSERT_EQ(result.outcome, DataFileOutcome::Ready);
    EXPECT_TRUE(result.created);
    EXPECT_TRUE(result.backupName.empty());
    EXPECT_EQ(log.missingAsked, 0);
    for (const auto& table : app::schema::kTables)
        EXPECT_EQ(rowCount(dataFile, std::string(table.name)), 0) << table.name;
}

// Declining leaves no file behind. Accepting the same later-run check then creates a valid one.
TEST_F(DataFileTest, LaterRunAsksBeforeCreatingAMissingFile)
{
    log.answer = false;
    auto result = ensureDataFile(dataFile, false, dir.path().string(), log.prompts());
    EXPECT_EQ(result.outcome, DataFileOutcome::Quit);
    EXPECT_EQ(log.missingAsked, 1);
    EXPECT_FALSE(fs::exists(dataFile));

    log.answer = true;
    result = ensureDataFile(dataFile, false, dir.path().string(), log.prompts());
    EXPECT_EQ(result.outcome, DataFileOutcome::Ready);
    EXPECT_TRUE(app::checkDataFile(dataFile).isOk());
}

// The Env row must survive, which shows the good file was neither recreated nor emptied.
TEST_F(DataFileTest, LaterRunKeepsAGoodFileUntouched)
{
    ASSERT_TRUE(app::createDatabase(dataFile).isOk());
    {
        app::Status status = app::Status::ok();
        auto db = app::Database::open(dataFile, status);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute("insert into Env values(?,?,?)",
                                {std::int64_t(0), std::string("e"), std::string("d")}));
    }
    const auto result = ensureDataFile(dataFile, false, dir.path().string(), log.prompts());
    EXPECT_EQ(result.outcome, DataFileOutcome::Ready);
    EXPECT_FALSE(result.created);
    EXPECT_EQ(rowCount(dataFile, "Env"), 1);
}

// Two unusable files: 4096 bytes of 'x' that are not a database, and a database whose Shortcuts
// table lacks s_shortcut.
TEST_F(DataFileTest, UnusableFileIsMovedAsideOnlyWithConsent)
{
    struct Case
    {
        const char* what;
        std::function<void(const std::string&)> make;
        const char* reasonPart;
    };
    const Case cases[] = {
        {"not a database", [](const std::string& p) { writeFile(p, std::string(4096, 'x')); },
         "not a database"},
        {"missing tables",
         [](const std::string& p) {
             app::Status s = app::Status::ok();
             auto db = app::Database::create(p, s);
             ASSERT_TRUE(db);
             ASSERT_TRUE(db->execute("create table Shortcuts(s_id int)"));
         },
         "Shortcuts has no column s_shortcut"},
    };
    for (const Case& c : cases) {
        // The folder is emptied, so each case starts with no backups and its backup name is chosen
        // afresh.
        fs::remove(dataFile);
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove(entry.path());
        c.make(dataFile);
        // The original bytes, compared against both a declined run and the backup.
        const std::string before = readFile(dataFile);

        log = PromptLog();
        log.answer = false;
        auto result = ensureDataFile(dataFile, false, dir.path().string(), log.prompts());
        EXPECT_EQ(result.outcome, DataFileOutcome::Quit) << c.what;
        EXPECT_EQ(log.unusableAsked, 1) << c.what;
        EXPECT_NE(log.reason.find(c.reasonPart), std::string::npos) << c.what << ": " << log.reason;
        EXPECT_EQ(readFile(dataFile), before) << c.what;

        log.answer = true;
        result = ensureDataFile(dataFile, false, dir.path().string(), log.prompts());
        EXPECT_EQ(result.outcome, DataFileOutcome::Ready) << c.what;
        // The backup named in the result must hold the unusable file byte for byte.
        EXPECT_EQ(readFile(dir.file(result.backupName)), before) << c.what;
        EXPECT_TRUE(app::checkDataFile(dataFile).isOk()) << c.what;
    }
}

TEST_F(DataFileTest, UnwritableDirectoryFailsWithAMessageAndLosesNothing)
{
    // Root ignores permission bits, so the data file is placed under a regular file instead:
    // no one can create anything there.
    writeFile(dir.file("plain"), "x");
    // A path under a regular file can never be created, whatever the permissions.
    const std::string impossible = dir.file("plain") + "/qxdat.dbf";
    auto result = ensureDataFile(impossible, true, dir.path().string(), log.prompts());
    EXPECT_EQ(result.outcome, DataFileOutcome::Failed);
    EXPECT_NE(result.message.find("Cannot create the database file"), std::string::npos)
        << result.message;

    // A first run whose backup cannot be made keeps the old file where it was.
    writeFile(dataFile, "precious");
    // The backup folder is the regular file "plain", so no backup can be made and the data file
    // must stay where it is.
    result = ensureDataFile(dataFile, true, dir.file("plain"), log.prompts());
    EXPECT_EQ(result.outcome, DataFileOutcome::Failed);
    EXPECT_EQ(readFile(dataFile), "precious");
}

TEST_F(DataFileTest, FolderInPlaceOfTheFileIsReportedNotReplaced)
{
    // A folder sits where the data file should be. It must be reported and left in place.
    fs::create_directory(dataFile);
    const auto result = ensureDataFile(dataFile, true, dir.path().string(), log.prompts());
    EXPECT_EQ(result.outcome, DataFileOutcome::Failed);
    EXPECT_NE(result.message.find("folder"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(dataFile));
}

} // namespace

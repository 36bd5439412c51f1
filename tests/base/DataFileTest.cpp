// SPDX-License-Identifier: MIT
#include "base/DataFile.h"
#include "base/Database.h"
#include "base/Schema.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using base::DataFileOutcome;
using base::ensureDataFile;

using testsupport::readFile;

namespace {

// Counts how often ensureDataFile calls each prompt and records the reason and backup path it
// passes to the replace question. answer is the reply to both confirmation prompts.
struct PromptLog
{
    int missingAsked = 0;
    int unusableAsked = 0;
    int retryAsked = 0;
    int pauses = 0;
    std::string reason;
    std::string backupPath;
    bool answer = true;
    // Answers the in-use question; true to retry.
    std::function<bool()> onRetry = [] { return false; };
    // Returned from every pause; false stands for a quit asked for during the in-use wait.
    bool keepWaiting = true;

    // The prompts capture this, so they read answer, onRetry and keepWaiting at the moment they
    // are called and must not outlive the log.
    base::DataFilePrompts prompts()
    {
        base::DataFilePrompts p;
        p.confirmCreateMissing = [this](const std::string&) {
            ++missingAsked;
            return answer;
        };
        p.confirmReplaceUnusable = [this](const std::string&, const std::string& why,
                                          const std::string& backup) {
            ++unusableAsked;
            reason = why;
            backupPath = backup;
            return answer;
        };
        p.retryInUse = [this](const std::string&) {
            ++retryAsked;
            return onRetry();
        };
        p.pause = [this](std::chrono::milliseconds) {
            ++pauses;
            return keepWaiting;
        };
        return p;
    }
};

void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path) << content;
}

// Gives -1 when the file does not open or the query yields no row, so a missing table reads
// differently from an empty one.
int rowCount(const std::string& path, const std::string& table)
{
    base::Status status = base::Status::ok();
    auto db = base::Database::open(path);
    int count = -1;
    if (db)
        status = db->query("select count(*) from " + table, {},
                           [&](const base::SqlRow& row) { count = int(row.integer(0)); });
    return count;
}

std::vector<std::string> filesIn(const fs::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    // Sorted so the checks against expected name lists do not depend on directory order.
    std::sort(names.begin(), names.end());
    return names;
}

class DataFileTest : public ::testing::Test
{
protected:
    testsupport::TempDir dir;
    PromptLog log;
    // Members are initialised in declaration order, so dir must stay declared before this path
    // built from it.
    std::string dataFile = dir.file("qxdat.dbf");
};

// With qxdat.v0 already taken, the old file goes to qxdat.v1. The older backup is untouched, and a
// first run asks nothing.
TEST_F(DataFileTest, FirstRunMovesAnExistingFileToTheLowestFreeBackupName)
{
    writeFile(dataFile, "old data");
    writeFile(dir.file("qxdat.v0"), "older backup");
    const auto result = ensureDataFile(dataFile, true, dir.path().string(), log.prompts());
    ASSERT_EQ(result.outcome, DataFileOutcome::Ready) << result.message;
    EXPECT_EQ(result.backupName, "qxdat.v1");
    EXPECT_EQ(readFile(dir.file("qxdat.v1")), "old data");
    EXPECT_EQ(readFile(dir.file("qxdat.v0")), "older backup");
    EXPECT_TRUE(base::checkDataFile(dataFile).isOk());
    EXPECT_EQ(log.missingAsked + log.unusableAsked, 0);
}

// Every table of the schema must exist and be empty: rowCount gives 0 here, not -1.
TEST_F(DataFileTest, FirstRunWithoutAFileCreatesOneWithoutAsking)
{
    const auto result = ensureDataFile(dataFile, true, dir.path().string(), log.prompts());
    ASSERT_EQ(result.outcome, DataFileOutcome::Ready);
    EXPECT_TRUE(result.created);
    EXPECT_TRUE(result.backupName.empty());
    EXPECT_EQ(log.missingAsked, 0);
    for (const auto& table : base::schema::kTables)
        EXPECT_EQ(rowCount(dataFile, std::string(table.name)), 0) << table.name;
}

// On a later run a missing file is created only after consent; declining returns Quit and leaves
// nothing on disk.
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
    EXPECT_TRUE(base::checkDataFile(dataFile).isOk());
}

// A valid file is opened as it is: the Env row inserted beforehand survives and created stays
// false.
TEST_F(DataFileTest, LaterRunKeepsAGoodFileUntouched)
{
    ASSERT_TRUE(base::createDatabase(dataFile).isOk());
    {
        auto db = base::Database::open(dataFile);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute("insert into Env values(?,?,?)",
                                {std::int64_t(0), std::string("e"), std::string("d")}));
    }
    const auto result = ensureDataFile(dataFile, false, dir.path().string(), log.prompts());
    EXPECT_EQ(result.outcome, DataFileOutcome::Ready);
    EXPECT_FALSE(result.created);
    EXPECT_EQ(rowCount(dataFile, "Env"), 1);
}

// Declining must leave the file byte for byte as it was; accepting moves it to backupName, the
// same path the prompt was shown.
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
             auto db = base::Database::create(p);
             ASSERT_TRUE(db);
             ASSERT_TRUE(db->execute("create table Shortcuts(s_id int)"));
         },
         "Shortcuts has no column s_shortcut"},
    };
    for (const Case& c : cases) {
        // The whole directory is emptied between cases so backup numbering starts afresh each
        // time.
        fs::remove(dataFile);
        for (const auto& entry : fs::directory_iterator(dir.path()))
            fs::remove(entry.path());
        c.make(dataFile);
        const std::string before = readFile(dataFile);

        // A fresh log resets every count, so the single replace question is counted per case.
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
        EXPECT_EQ(readFile(dir.file(result.backupName)), before) << c.what;
        EXPECT_EQ(log.backupPath, dir.file(result.backupName)) << c.what;
        EXPECT_TRUE(base::checkDataFile(dataFile).isOk()) << c.what;
    }
}

TEST_F(DataFileTest, UnwritableDirectoryFailsWithAMessageAndLosesNothing)
{
    // Root ignores permission bits, so the data file is placed under a regular file instead:
    // no one can create anything there.
    writeFile(dir.file("plain"), "x");
    const std::string impossible = dir.file("plain") + "/qxdat.dbf";
    // The parent of the path is a regular file, so creation fails and the outcome is Failed, not
    // Quit.
    auto result = ensureDataFile(impossible, true, dir.path().string(), log.prompts());
    EXPECT_EQ(result.outcome, DataFileOutcome::Failed);
    EXPECT_NE(result.message.find("Cannot create the database file"), std::string::npos)
        << result.message;

    // A first run whose backup cannot be made keeps the old file where it was.
    writeFile(dataFile, "precious");
    // Here the backup folder is the regular file, so the old file cannot be moved aside and stays
    // where it was.
    result = ensureDataFile(dataFile, true, dir.file("plain"), log.prompts());
    EXPECT_EQ(result.outcome, DataFileOutcome::Failed);
    EXPECT_EQ(readFile(dataFile), "precious");
}

// A folder at the data path is reported as Failed and is neither moved nor replaced.
TEST_F(DataFileTest, FolderInPlaceOfTheFileIsReportedNotReplaced)
{
    fs::create_directory(dataFile);
    const auto result = ensureDataFile(dataFile, true, dir.path().string(), log.prompts());
    EXPECT_EQ(result.outcome, DataFileOutcome::Failed);
    EXPECT_NE(result.message.find("folder"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(dataFile));
}

TEST_F(DataFileTest, ALockedFileIsWaitedForThenRetriedOrLeftNeverReplaced)
{
    ASSERT_TRUE(base::createDatabase(dataFile).isOk());
    const std::string before = readFile(dataFile);
    // The number of pauses of kInUsePause that fit into kInUseWait; the in-use question comes only
    // after that many pauses.
    const int pausesBeforeAsking = int(base::kInUseWait / base::kInUsePause);

    for (const bool firstRun : {false, true}) {
        SCOPED_TRACE(firstRun ? "first run" : "later run");
        auto holder = base::Database::open(dataFile);
        ASSERT_TRUE(holder);
        // An exclusive transaction keeps the file locked until the commit in the retry callback.
        ASSERT_TRUE(holder->execute("begin exclusive"));

        // Quit after the wait: nothing is asked about replacing and nothing moves.
        log = PromptLog();
        auto result = ensureDataFile(dataFile, firstRun, dir.path().string(), log.prompts());
        EXPECT_EQ(result.outcome, DataFileOutcome::Quit);
        EXPECT_EQ(log.pauses, pausesBeforeAsking);
        EXPECT_EQ(log.retryAsked, 1);
        EXPECT_EQ(log.unusableAsked, 0);
        // Only the data file remains: even a first run makes no backup of a file that is in use.
        EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"qxdat.dbf"}));

        // A quit asked for while waiting ends the wait at once.
        log = PromptLog();
        log.keepWaiting = false;
        result = ensureDataFile(dataFile, firstRun, dir.path().string(), log.prompts());
        EXPECT_EQ(result.outcome, DataFileOutcome::Quit);
        // The first pause returning false ends the wait before the in-use question is ever asked.
        EXPECT_EQ(log.pauses, 1);
        EXPECT_EQ(log.retryAsked, 0);

        // Retry once the other program has let go.
        log = PromptLog();
        // The retry answer releases the lock by committing and then says yes, so the next attempt
        // finds the file free.
        log.onRetry = [&] { return holder->execute("commit").isOk(); };
        result = ensureDataFile(dataFile, firstRun, dir.path().string(), log.prompts());
        EXPECT_EQ(result.outcome, DataFileOutcome::Ready) << result.message;
        EXPECT_EQ(log.retryAsked, 1);
        EXPECT_EQ(log.unusableAsked, 0);
        // On a later run the file must come through the wait unchanged, byte for byte.
        if (!firstRun) {
            EXPECT_FALSE(result.created);
            EXPECT_EQ(readFile(dataFile), before);
        }
    }
}

// A file that opens but cannot be read is reported with its path and is not offered for
// replacement, and no backup appears.
TEST_F(DataFileTest, ADataFileThatCannotBeReadIsReportedAndLeftWhereItIs)
{
    ASSERT_TRUE(base::createDatabase(dataFile).isOk());
    // Damage the table list on the first page, past the file header.
    {
        std::fstream file(dataFile, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(100);
        // Four hundred 0xff bytes overwrite the start of the first page's content.
        file << std::string(400, '\xff');
    }
    const std::string before = readFile(dataFile);
    const auto result = ensureDataFile(dataFile, false, dir.path().string(), log.prompts());
    EXPECT_EQ(result.outcome, DataFileOutcome::Failed);
    EXPECT_NE(result.message.find(dataFile), std::string::npos) << result.message;
    EXPECT_EQ(log.unusableAsked, 0);
    EXPECT_EQ(readFile(dataFile), before);
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"qxdat.dbf"}));
}

TEST_F(DataFileTest, AJournalMovesAsideWithItsFile)
{
    // A journal that no one rolls back: the file it belongs to is not a database.
    writeFile(dataFile, std::string(4096, 'x'));
    // The journal must move with its file to qxdat.v1-journal.
    writeFile(dataFile + "-journal", std::string(1, '\0') + "journal of the old file");
    // qxdat.v0 itself does not exist, yet the backup becomes qxdat.v1: a stray journal alone makes
    // its name count as taken.
    writeFile(dir.file("qxdat.v0-journal"), "a journal without its file");
    const auto result = ensureDataFile(dataFile, true, dir.path().string(), log.prompts());
    ASSERT_EQ(result.outcome, DataFileOutcome::Ready) << result.message;
    EXPECT_EQ(result.backupName, "qxdat.v1");
    EXPECT_EQ(result.backupPath, dir.file("qxdat.v1"));
    EXPECT_EQ(readFile(dir.file("qxdat.v1-journal")),
              std::string(1, '\0') + "journal of the old file");
    EXPECT_FALSE(fs::exists(dataFile + "-journal"));
    EXPECT_TRUE(base::checkDataFile(dataFile).isOk());
}

// An interrupted change must be rolled back before the file is checked or moved, so no journal
// stays next to either name.
TEST_F(DataFileTest, AHotJournalOfAStoppedProgramIsNeverLeftBehind)
{
    ASSERT_TRUE(base::createDatabase(dataFile).isOk());
    {
        auto db = base::Database::open(dataFile);
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->execute("insert into Env values(0, 'kept', '')"));
    }
    // A program stops in the middle of a change large enough to reach the file.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto db = base::Database::open(dataFile);
        // A cache of two pages forces changed pages out to the file before any commit, so the
        // journal is hot when the child stops.
        bool ok = db && db->execute("pragma cache_size=2") && db->execute("begin");
        for (int i = 1; ok && i < 400; ++i)
            ok = db->execute("insert into Env values(?, ?, ?)",
                             {std::int64_t(i), std::string(20, 'n'), std::string(60, 'd')})
                     .isOk();
        // _exit runs no destructors, so the transaction is neither committed nor rolled back.
        _exit(ok ? 0 : 1);
    }
    int childStatus = 0;
    ASSERT_EQ(waitpid(child, &childStatus, 0), child);
    // Exit status 0 means every insert ran, so the change really reached the file.
    ASSERT_EQ(WEXITSTATUS(childStatus), 0);
    ASSERT_TRUE(fs::exists(dataFile + "-journal"));

    const auto result = ensureDataFile(dataFile, true, dir.path().string(), log.prompts());
    ASSERT_EQ(result.outcome, DataFileOutcome::Ready) << result.message;
    EXPECT_FALSE(fs::exists(dataFile + "-journal"));
    EXPECT_TRUE(base::checkDataFile(dataFile).isOk());
    // The new data file holds no Env rows.
    EXPECT_EQ(rowCount(dataFile, "Env"), 0);
    // The old file, with the change undone, is whole under its new name.
    EXPECT_EQ(rowCount(dir.file(result.backupName), "Env"), 1);
}

// When the new file cannot be written, the old one must stay in place and no backup may remain.
TEST_F(DataFileTest, AFailedCreationLeavesTheOldFileInPlace)
{
    ASSERT_TRUE(base::createDatabase(dataFile).isOk());
    const std::string before = readFile(dataFile);
    // A file may grow to two pages only, as on a disk that is nearly full.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    rlimit small = previous;
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto result = ensureDataFile(dataFile, true, dir.path().string(), log.prompts());
    // The limit and the handler are restored right after the call, before any check could end the
    // test.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result.outcome, DataFileOutcome::Failed);
    EXPECT_NE(result.message.find("The database file " + dataFile + " was left as it was"),
              std::string::npos)
        << result.message;
    EXPECT_EQ(readFile(dataFile), before);
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"qxdat.dbf"}));
}

// A named pipe and a link to a device fail on both kinds of run, with the path and the kind named,
// before any prompt.
TEST_F(DataFileTest, NamedPipesAndDevicesAreRefusedWithoutBeingOpened)
{
    const std::string pipe = dir.file("pipe.dbf");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string device = dir.file("device.dbf");
    // The link is followed, so the path is judged by what it points to.
    fs::create_symlink("/dev/null", device);
    struct Case
    {
        std::string path;
        const char* reasonPart;
    };
    for (const Case& c : {Case{pipe, "named pipe"}, Case{device, "device"}}) {
        for (const bool firstRun : {false, true}) {
            const auto result =
                ensureDataFile(c.path, firstRun, dir.path().string(), log.prompts());
            EXPECT_EQ(result.outcome, DataFileOutcome::Failed) << c.path;
            EXPECT_NE(result.message.find(c.path), std::string::npos) << result.message;
            EXPECT_NE(result.message.find(c.reasonPart), std::string::npos) << result.message;
        }
        // The stores refuse them as well.
        const auto db = base::Database::open(c.path);
        // Opening the store directly refuses them too, with the same kind named in its status.
        EXPECT_FALSE(db) << c.path;
        EXPECT_NE(db.status().message().find(c.reasonPart), std::string::npos)
            << db.status().message();
    }
    // The pipe is still a pipe: nothing replaced it.
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"device.dbf", "pipe.dbf"}));
    EXPECT_EQ(log.missingAsked + log.unusableAsked + log.retryAsked, 0);
}

} // namespace

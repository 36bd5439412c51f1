// SPDX-License-Identifier: MIT
// Start-up against hostile surroundings: odd or unreadable preferences, a data file that
// another program holds, a full disk, a named pipe in place of the data file, and quit
// signals while a message box waits for the user. The user's data file is never moved aside
// without a word.
#include "base/DataFile.h"
#include "base/Database.h"
#include "tests/support/FileText.h"
#include "tests/support/TrayDriver.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace std::chrono_literals;
using testsupport::readFile;
using testsupport::XSession;

namespace fs = std::filesystem;

namespace {

class StartupE2ETest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(session.ready()) << session.why(); }

    // A data file holding one shortcut, "sig".
    void makeDataFile()
    {
        ASSERT_TRUE(base::createDatabase(dataFile).isOk());
        auto db = base::Database::open(dataFile);
        ASSERT_TRUE(db) << db.status().message();
        ASSERT_TRUE(db->execute("insert into Shortcuts values(0, 'sig', '', 'Regards')"));
    }

    void writePreferences(const std::string& lines)
    {
        fs::create_directories(fs::path(session.preferencesFile()).parent_path());
        std::ofstream(session.preferencesFile()) << "[Prefrences]\n" << lines;
    }

    // The log of the current start only: every start appends to the same file.
    std::string log() const { return quiller ? quiller->log().substr(m_logStart) : ""; }

    void launch(const std::vector<std::string>& wrapper = {})
    {
        m_logStart = quiller ? quiller->log().size() : 0;
        quiller = session.launchQuiller({}, wrapper);
        ASSERT_TRUE(quiller);
    }

    bool logShows(const std::string& text, std::chrono::milliseconds timeout = 15s)
    {
        return XSession::waitUntil([&] { return log().find(text) != std::string::npos; }, timeout);
    }

    void quitBySignal(int signal = SIGTERM)
    {
        quiller->signal(signal);
        EXPECT_EQ(quiller->waitForExit(5s).value_or(-1), 0) << log();
    }

    // The data file still holds the user's shortcut, and nothing was moved aside.
    void expectDataFileUntouched()
    {
        EXPECT_NE(readFile(dataFile).find("Regards"), std::string::npos) << log();
        EXPECT_FALSE(fs::exists(session.workDir() + "/qxdat.v0")) << log();
    }

    XSession session;
    testsupport::TrayDriver tray{session};
    std::unique_ptr<testsupport::Process> quiller;
    std::string dataFile = session.workDir() + "/qxdat.dbf";

private:
    std::size_t m_logStart = 0;
};

TEST_F(StartupE2ETest, OddOrUnreadablePreferencesNeverMoveTheDataFileAside)
{
    makeDataFile();

    // One key, with a value that is not a number: not a first run.
    writePreferences("ClipboardActive=yes\n");
    launch();
    ASSERT_TRUE(tray.waitForIcon()) << log();
    quitBySignal();
    expectDataFileUntouched();
    EXPECT_NE(readFile(session.preferencesFile()).find("ClipboardActive=1"), std::string::npos);

    // A preferences file that cannot be read (a folder stands in its place, which no one can
    // read as a file): reported, the defaults are used, and no file is touched.
    fs::remove(session.preferencesFile());
    fs::create_directory(session.preferencesFile());
    launch();
    ASSERT_TRUE(logShows("The preferences file " + session.preferencesFile() + " cannot be read"))
        << log();
    EXPECT_TRUE(tray.waitForDialog("Scrivlet"));
    ASSERT_TRUE(tray.waitForIcon()) << log();
    quitBySignal();
    expectDataFileUntouched();
    EXPECT_TRUE(fs::is_directory(session.preferencesFile()));
    EXPECT_TRUE(fs::is_empty(session.preferencesFile()));

    // A true first run moves the file aside, and says where to.
    fs::remove(session.preferencesFile());
    launch();
    ASSERT_TRUE(logShows("was kept as " + session.workDir() + "/qxdat.v0")) << log();
    EXPECT_TRUE(tray.waitForDialog("Scrivlet"));
    quitBySignal();
    EXPECT_NE(readFile(session.workDir() + "/qxdat.v0").find("Regards"), std::string::npos);
}

TEST_F(StartupE2ETest, ADataFileInUseIsWaitedForAndOfferedRetryOrQuitNeverReplaced)
{
    makeDataFile();
    writePreferences("ClipboardActive=1\ndatabase=" + dataFile + "\n");
    auto holder = base::Database::open(dataFile);
    ASSERT_TRUE(holder) << holder.status().message();
    ASSERT_TRUE(holder->execute("begin exclusive"));

    // While it waits, a notice says what for; it goes when the user is asked.
    const std::string waiting = "Scrivlet - waiting for the database file";
    launch();
    ASSERT_TRUE(tray.waitForDialog(waiting)) << log();
    EXPECT_NE(log().find("waiting for the data file \"" + dataFile + "\""), std::string::npos)
        << log();
    EXPECT_EQ(log().find("is in use by another program"), std::string::npos) << log();

    // Quit: the program ends and leaves the file as it is.
    ASSERT_TRUE(logShows("is in use by another program", 30s)) << log();
    ASSERT_TRUE(tray.waitForDialog("Scrivlet"));
    EXPECT_TRUE(tray.waitForDialogGone(waiting)) << log();
    session.key("q");
    EXPECT_EQ(quiller->waitForExit(5s).value_or(-1), 0) << log();
    EXPECT_FALSE(tray.waitForIcon());

    // Retry once the other program is done: the program starts with the same file.
    launch();
    ASSERT_TRUE(logShows("is in use by another program", 30s)) << log();
    ASSERT_TRUE(tray.waitForDialog("Scrivlet"));
    ASSERT_TRUE(holder->execute("commit"));
    session.key("Return");
    ASSERT_TRUE(tray.waitForIcon()) << log();
    EXPECT_TRUE(tray.waitForDialogGone(waiting)) << log();
    quitBySignal();
    expectDataFileUntouched();
    EXPECT_EQ(log().find("cannot be used"), std::string::npos) << log();

    // A signal during the wait ends the program in order, the file left as it is.
    ASSERT_TRUE(holder->execute("begin exclusive"));
    launch();
    ASSERT_TRUE(tray.waitForDialog(waiting)) << log();
    quitBySignal();
    EXPECT_FALSE(tray.waitForIcon());
    EXPECT_EQ(log().find("is in use by another program"), std::string::npos) << log();
    ASSERT_TRUE(holder->execute("commit"));
    expectDataFileUntouched();
}

TEST_F(StartupE2ETest, AFirstRunOnAFullDiskLeavesTheOldFileInPlace)
{
    makeDataFile();
    // No file may grow past 8 KiB (16 blocks of 512 bytes): a new data file cannot be made.
    launch({"sh", "-c", "trap '' XFSZ; ulimit -f 16; exec \"$0\""});
    ASSERT_TRUE(logShows("Cannot create a new database file to replace " + dataFile)) << log();
    EXPECT_NE(log().find("The database file " + dataFile + " was left as it was"),
              std::string::npos)
        << log();
    ASSERT_TRUE(tray.waitForDialog("Scrivlet"));
    session.key("Return");
    EXPECT_EQ(quiller->waitForExit(5s).value_or(-1), 1) << log();
    expectDataFileUntouched();

    // The next start, with room again, finds the old file and uses it.
    launch();
    ASSERT_TRUE(tray.waitForIcon()) << log();
    quitBySignal();
    expectDataFileUntouched();
}

TEST_F(StartupE2ETest, NamedPipesAndDevicesAreRefusedWithoutBeingOpened)
{
    const std::string pipe = session.workDir() + "/pipe.dbf";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case
    {
        std::string path;
        std::string reason;
    };
    for (const Case& c : {Case{pipe, "it is a named pipe"}, Case{"/dev/zero", "it is a device"}}) {
        writePreferences("ClipboardActive=1\ndatabase=" + c.path + "\n");
        launch();
        ASSERT_TRUE(logShows("The database file " + c.path + " cannot be used: " + c.reason))
            << log();
        ASSERT_TRUE(tray.waitForDialog("Scrivlet"));
        session.key("Return");
        EXPECT_EQ(quiller->waitForExit(5s).value_or(-1), 1) << log();
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_F(StartupE2ETest, AQuitSignalClosesAnOpenBoxWithItsSafeAnswer)
{
    // Each box waits for the user; a signal closes it with the answer that changes nothing,
    // and the program quits in order.
    struct Case
    {
        const char* box;
        int signal;
        std::function<void()> setUp;
        std::function<void()> open;
        const char* logged;
        std::function<void()> check;
    };
    const std::string notADatabase(4096, 'x');
    const Case cases[] = {
        {"keep-aside question", SIGTERM,
         [&] {
             std::ofstream(dataFile, std::ios::binary | std::ios::trunc) << notADatabase;
             writePreferences("ClipboardActive=1\ndatabase=" + dataFile + "\n");
         },
         [] {}, "question:",
         [&] {
             EXPECT_EQ(readFile(dataFile), notADatabase);
             EXPECT_FALSE(fs::exists(session.workDir() + "/qxdat.v0"));
         }},
        {"missing-file question", SIGINT, [&] { fs::remove(dataFile); }, [] {},
         "A database file was not found", [&] { EXPECT_FALSE(fs::exists(dataFile)); }},
        {"quit question", SIGHUP,
         [&] {
             makeDataFile();
             writePreferences("ClipboardActive=1\nMaxClipboardItems=33\ndatabase=" + dataFile +
                              "\n");
         },
         [&] {
             ASSERT_TRUE(tray.waitForIcon()) << log();
             ASSERT_TRUE(tray.choose("q"));
         },
         "Are you sure you want to quit",
         [&] {
             EXPECT_NE(readFile(session.preferencesFile()).find("MaxClipboardItems=33"),
                       std::string::npos);
             EXPECT_NE(log().find("shut down"), std::string::npos) << log();
         }},
        {"error box", SIGTERM, [] {},
         [&] {
             fs::remove(session.workDir() + "/qxhlp.html");
             ASSERT_TRUE(tray.waitForIcon()) << log();
             ASSERT_TRUE(tray.openMenu());
             session.key("h");
             session.key("s");
         },
         "was not found", [&] { EXPECT_NE(log().find("shut down"), std::string::npos); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        c.setUp();
        launch();
        c.open();
        ASSERT_TRUE(logShows(c.logged)) << log();
        ASSERT_TRUE(tray.waitForDialog("Scrivlet"));
        quiller->signal(c.signal);
        ASSERT_EQ(quiller->waitForExit(5s).value_or(-1), 0) << log();
        c.check();
    }
}

} // namespace

// SPDX-License-Identifier: MIT
// `Quiller --hotkey NAME` on the X11 desktop: it reaches the running program and does what the
// hot key does, does nothing while the tool is disabled, and says what is wrong when the name
// is unknown or no program runs.
#include "base/DataFile.h"
#include "base/Database.h"
#include "tests/support/QuillerSteps.h"
#include "tests/support/TrayDriver.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

using namespace std::chrono_literals;
using testsupport::XSession;
using testsupport::XWindow;

namespace {

class HotKeyCommandE2ETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.ready()) << session.why();
        const std::string data = session.workDir() + "/qxdat.dbf";
        ASSERT_TRUE(base::createDatabase(data).isOk());
        auto db = base::Database::open(data);
        ASSERT_TRUE(db) << db.status().message();
        ASSERT_TRUE(db->execute("insert into Shortcuts values(0, 'abc', '', 'Alpha Beta Gamma')"));
        std::filesystem::create_directories(
            std::filesystem::path(session.preferencesFile()).parent_path());
        std::ofstream(session.preferencesFile())
            << "[Prefrences]\nClipboardActive=1\ndatabase=" << data << "\n";
    }
    void TearDown() override
    {
        if (HasFailure()) {
            session.screenshot("/tmp/e2e-hotkey-command.png");
            if (quiller)
                std::cerr << "Quiller's log:\n" << quiller->log() << std::endl;
        }
    }

    // Runs `Quiller --hotkey ...` as the desktop would; its exit code and what it said.
    std::pair<std::optional<int>, std::string> command(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv{bin() + "/Quiller"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        auto process = session.launch(argv, "command-" + std::to_string(++m_commands));
        if (!process)
            return {std::nullopt, "cannot start"};
        const auto code = process->waitForExit(10s);
        return {code, process->log()};
    }

    static std::string bin()
    {
        const char* dir = std::getenv("SCRIVLET_BIN_DIR");
        return dir ? dir : ".";
    }

    std::size_t logCount(const std::string& line) const
    {
        const std::string log = quiller->log();
        std::size_t count = 0;
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
    }

    XSession session;
    std::unique_ptr<testsupport::Process> quiller;
    int m_commands = 0;
};

TEST_F(HotKeyCommandE2ETest, ReachesTheRunningProgramAsTheHotKeyWould)
{
    // Nobody runs yet.
    const auto [noneCode, noneSaid] = command({"--hotkey", "expansion"});
    EXPECT_EQ(noneCode, std::optional<int>(1));
    EXPECT_NE(noneSaid.find("Scrivlet is not running"), std::string::npos) << noneSaid;

    quiller = session.launchQuiller();
    ASSERT_TRUE(quiller);
    testsupport::TrayDriver tray(session);
    ASSERT_TRUE(tray.waitForIcon()) << quiller->log();
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return quiller->log().find("hot key commands on") != std::string::npos; }, 10s));

    // Wrong command lines are refused before anything is sent.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"--hotkey", "Expansion"}, {"--hotkey", "paste"}}) {
        const auto [code, said] = command(wrong);
        EXPECT_EQ(code, std::optional<int>(2)) << wrong[1];
        EXPECT_NE(said.find("unknown hot key \"" + wrong[1] + "\""), std::string::npos) << said;
        EXPECT_NE(said.find("clipboard-manager"), std::string::npos) << said;
    }
    const auto [usageCode, usage] = command({"--hotkey"});
    EXPECT_EQ(usageCode, std::optional<int>(2));
    EXPECT_NE(usage.find("Usage: Quiller --hotkey NAME"), std::string::npos) << usage;

    // The expansion key over an editor with a shortcut's name before the caret.
    auto editorProcess =
        session.launch({"mousepad", "--disable-server", session.file("notes.txt")}, "mousepad");
    const auto editor = testsupport::waitForWindow(session, "mousepad");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(testsupport::bringToFront(session, *editor));
    session.type("abc");
    const auto [expandCode, expandSaid] = command({"--hotkey", "expansion"});
    EXPECT_EQ(expandCode, std::optional<int>(0)) << expandSaid;
    EXPECT_TRUE(XSession::waitUntil(
        [&] {
            session.key("ctrl+a");
            session.key("ctrl+c");
            return session.clipboardText() == std::optional<std::string>("Alpha Beta Gamma");
        },
        10s))
        << session.clipboardText().value_or("<none>");

    // A sheet's key opens its sheet, on its list page.
    const auto [sheetCode, sheetSaid] = command({"--hotkey", "shortcuts"});
    EXPECT_EQ(sheetCode, std::optional<int>(0)) << sheetSaid;
    ASSERT_TRUE(tray.waitForDialog("Shortcuts"));
    session.key("Escape");
    ASSERT_TRUE(tray.waitForDialogGone("Shortcuts"));

    // Disabled at the tray: the command is taken and nothing happens. The program's log line
    // for the refused command is the fence; a later enabled command shows the sheet again.
    const std::size_t disabledBefore = logCount("disabled");
    ASSERT_TRUE(tray.click(1));
    ASSERT_TRUE(XSession::waitUntil([&] { return logCount("disabled") > disabledBefore; }, 5s));
    const auto [offCode, offSaid] = command({"--hotkey", "environments"});
    EXPECT_EQ(offCode, std::optional<int>(0)) << offSaid;
    EXPECT_EQ(logCount("hot key command environments while the hook is off"), 1u) << quiller->log();
    EXPECT_FALSE(session.findDialog("Quiller", "Environments"));
    const std::size_t enabledBefore = logCount("enabled");
    ASSERT_TRUE(tray.click(1));
    ASSERT_TRUE(XSession::waitUntil([&] { return logCount("enabled") > enabledBefore; }, 5s));
    const auto [onCode, onSaid] = command({"--hotkey", "environments"});
    EXPECT_EQ(onCode, std::optional<int>(0)) << onSaid;
    ASSERT_TRUE(tray.waitForDialog("Environments"));
    session.key("Escape");
    ASSERT_TRUE(tray.waitForDialogGone("Environments"));

    // The socket goes with the program.
    quiller->signal(SIGTERM);
    ASSERT_EQ(quiller->waitForExit(10s), std::optional<int>(0));
    const auto [goneCode, goneSaid] = command({"--hotkey", "shortcuts"});
    EXPECT_EQ(goneCode, std::optional<int>(1)) << goneSaid;
}

} // namespace

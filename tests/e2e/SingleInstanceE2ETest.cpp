// SPDX-License-Identifier: MIT
// One Scrivlet per user and display: a second start says so and ends, touching nothing, and
// the first goes on expanding.
#include "base/DataFile.h"
#include "base/Database.h"
#include "tests/support/FileText.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

using namespace std::chrono_literals;
using testsupport::XSession;
using testsupport::XWindow;

namespace {

// A file's bytes and modification time, to tell whether anyone wrote it.
struct FileState
{
    // The whole content is compared together with the time, so rewriting identical bytes still
    // shows.
    std::string bytes;
    std::filesystem::file_time_type written;
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const std::string& path)
{
    // last_write_time throws if the file is missing, so each tracked file must exist before
    // stateOf is called.
    return {testsupport::readFile(path), std::filesystem::last_write_time(path)};
}

class SingleInstanceE2ETest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(session.ready()) << session.why(); }
    void TearDown() override
    {
        if (HasFailure()) {
            // Written to a fixed path outside the session folder; both instances' logs go to
            // stderr with it.
            session.screenshot("/tmp/e2e-single-instance.png");
            for (const auto* process : {first.get(), second.get()}) {
                if (process)
                    std::cerr << "Quiller's log:\n" << process->log() << std::endl;
            }
        }
    }

    XSession session;
    std::unique_ptr<testsupport::Process> first;
    std::unique_ptr<testsupport::Process> second;
};

TEST_F(SingleInstanceE2ETest, SecondStartSaysSoEndsAndLeavesTheFirstWorking)
{
    const std::string data = session.workDir() + "/qxdat.dbf";
    ASSERT_TRUE(base::createDatabase(data).isOk());
    {
        auto db = base::Database::open(data);
        ASSERT_TRUE(db) << db.status().message();
        // One shortcut, abc expanding to Alpha Beta Gamma, used at the end to show that the first
        // instance still expands.
        ASSERT_TRUE(db->execute("insert into Shortcuts values(0, 'abc', '', 'Alpha Beta Gamma')"));
    }
    std::filesystem::create_directories(
        std::filesystem::path(session.preferencesFile()).parent_path());
    std::ofstream(session.preferencesFile())
        << "[Prefrences]\nClipboardActive=1\ndatabase=" << data << "\n";
    first = session.launchQuiller();
    ASSERT_TRUE(first);
    ASSERT_TRUE(
        XSession::waitUntil([&] { return session.trayIconOf("Quiller").has_value(); }, 15s));
    const std::string record = session.workDir() + "/fm.tmp";
    // fm.tmp appearing shows the first instance has started; it is also one of the files the
    // second start must leave alone.
    ASSERT_TRUE(XSession::waitUntil([&] { return std::filesystem::exists(record); }, 10s));
    std::this_thread::sleep_for(1100ms); // a later write shows in the modification time
    // The states are taken after the pause, so any write by the second start falls in a later
    // second.
    const FileState preferencesBefore = stateOf(session.preferencesFile());
    const FileState dataBefore = stateOf(data);
    const FileState recordBefore = stateOf(record);

    const char* bin = std::getenv("SCRIVLET_BIN_DIR");
    // Started directly rather than through launchQuiller, falling back to the current folder when
    // the variable is unset, under its own log label.
    second = session.launch({std::string(bin ? bin : ".") + "/Quiller"}, "quiller-second",
                            {{"QT_LOGGING_RULES", "scrivlet.*=true"}}, session.workDir());
    ASSERT_TRUE(second);
    std::optional<XWindow> box;
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return (box = session.findDialog("Quiller", "Scrivlet")).has_value(); }, 10s));
    EXPECT_NE(second->log().find("Scrivlet is already running"), std::string::npos)
        << second->log();
    session.activate(*box);
    // Return goes to the focused window, so the box must hold the focus first.
    ASSERT_TRUE(XSession::waitUntil([&] { return session.focusWindow() == *box; }, 5s));
    session.key("Return");
    EXPECT_EQ(second->waitForExit(10s), std::optional<int>(0));
    EXPECT_TRUE(stateOf(session.preferencesFile()) == preferencesBefore);
    EXPECT_TRUE(stateOf(data) == dataBefore);
    EXPECT_TRUE(stateOf(record) == recordBefore);
    ASSERT_TRUE(session.trayIconOf("Quiller").has_value());

    // The first still has its hot keys.
    auto editor =
        session.launch({"mousepad", "--disable-server", session.file("notes.txt")}, "mousepad");
    std::optional<XWindow> window;
    ASSERT_TRUE(XSession::waitUntil(
        [&] {
            // The editor is matched by its class Mousepad, which differs in case from the launch
            // label.
            for (XWindow w : session.windowsOfClass("Mousepad")) {
                if (session.viewable(w))
                    window = w;
            }
            return window.has_value();
        },
        20s));
    session.activate(*window);
    ASSERT_TRUE(XSession::waitUntil([&] { return session.activeWindow() == window; }, 5s));
    session.type("abc");
    session.key("ctrl+grave");
    EXPECT_TRUE(XSession::waitUntil(
        [&] {
            // Each poll selects and copies the editor's text again, since the expansion may land
            // after the hot key is sent.
            session.key("ctrl+a");
            session.key("ctrl+c");
            return session.clipboardText() == std::optional<std::string>("Alpha Beta Gamma");
        },
        10s))
        << session.clipboardText().value_or("<none>");

    // The lock goes with the first: after it quits, Scrivlet starts again.
    first->signal(SIGTERM);
    // The relaunch below can show its tray icon only if the first instance's lock went with it.
    ASSERT_EQ(first->waitForExit(10s), std::optional<int>(0));
    second = session.launchQuiller();
    ASSERT_TRUE(XSession::waitUntil([&] { return session.trayIconOf("Quiller").has_value(); }, 15s))
        << second->log();
}

} // namespace

// SPDX-License-Identifier: MIT
// A user's own sway binding of one of our chords: ours while the program runs, the user's
// again once it ends, and again after a run that was killed with its chords bound.
#include "base/DataFile.h"
#include "tests/support/WaylandSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>

using namespace std::chrono_literals;
using testsupport::WaylandSession;
using testsupport::WaylandWindow;

namespace {

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class WaylandBindingsE2ETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!session.ready())
            GTEST_SKIP() << session.why();
        const std::string data = session.workDir() + "/qxdat.dbf";
        ASSERT_TRUE(base::createDatabase(data).isOk());
        session.handOver(data);
        const std::string config = session.home() + "/.config/Scrivlet";
        std::filesystem::create_directories(config);
        session.handOver(config);
        writePreferences(true);
        // The user's configuration binds Ctrl+comma to a command of their own.
        std::ofstream(session.file("sway.config"), std::ios::app)
            << "set $mark touch " << marker << "\nbindsym Ctrl+Comma exec $mark\n";
        ASSERT_TRUE(session.command("reload"));
        ASSERT_TRUE(WaylandSession::waitUntil([&] {
            const auto text = session.swaymsg("get_config");
            return text && text->find("Ctrl+Comma") != std::string::npos;
        }));
        bindings = session.launch({"swaymsg", "--socket", session.swaySocket(), "--type",
                                   "subscribe", "--monitor", "[\"binding\"]"},
                                  "bindings");
        ASSERT_TRUE(bindings);
        ASSERT_TRUE(session.command("bindsym Control+F12 exec true"));
    }
    void TearDown() override
    {
        if (HasFailure() && session.ready()) {
            session.screenshot("/tmp/e2e-wayland-bindings.png");
            if (quiller)
                std::cerr << "Quiller's log:\n" << quiller->log() << std::endl;
            if (bindings)
                std::cerr << "Bindings run:\n" << bindings->log() << std::endl;
        }
    }

    void writePreferences(bool shortcutsKey)
    {
        const std::string file = session.home() + "/.config/Scrivlet/Scrivlet.conf";
        std::ofstream(file) << "[Prefrences]\nClipboardActive=1\nClipboardMgrKeys=0\n"
                            << "HotKeyShortcuts=" << (shortcutsKey ? 1 : 0)
                            << "\ndatabase=" << session.workDir() << "/qxdat.dbf\n";
        session.handOver(file);
    }

    std::size_t logCount(const std::string& what) const { return count(quiller->log(), what); }

    // Starts the program (its runs share one log) and waits until it has bound its chords.
    bool started(const std::string& bound)
    {
        const std::size_t runs = quiller ? logCount("hot key commands on") : 0;
        const std::size_t bounds = quiller ? logCount(bound) : 0;
        quiller = session.launchQuiller();
        return quiller && WaylandSession::waitUntil(
                              [&] {
                                  return logCount("hot key commands on") == runs + 1 &&
                                         logCount(bound) == bounds + 1;
                              },
                              20s);
    }

    // A chord of the test's own, run by the compositor after everything pressed before it.
    bool fence()
    {
        const std::size_t before = count(bindings->log(), "\"symbol\": \"F12\"");
        return session.key("ctrl+F12") &&
               WaylandSession::waitUntil(
                   [&] { return count(bindings->log(), "\"symbol\": \"F12\"") > before; }, 10s);
    }

    // Ctrl+comma pressed: whether the user's command ran (the marker file appeared).
    bool usersCommandRuns()
    {
        std::filesystem::remove(marker);
        return session.key("ctrl+comma") &&
               WaylandSession::waitUntil([&] { return std::filesystem::exists(marker); }, 10s);
    }

    WaylandSession session;
    const std::string marker = session.workDir() + "/users-own-binding-ran";
    std::unique_ptr<testsupport::Process> bindings;
    std::unique_ptr<testsupport::Process> quiller;
};

TEST_F(WaylandBindingsE2ETest, TheUsersBindingIsOursWhileTheProgramRunsAndTheirsAfter)
{
    ASSERT_TRUE(usersCommandRuns()) << "the user's binding does not work to begin with";
    ASSERT_TRUE(started("bound 8 hot key chords")) << (quiller ? quiller->log() : "");
    EXPECT_EQ(logCount("is the user's: exec $mark"), 1u) << quiller->log();

    // Ours while it runs: the sheet opens, the user's command does not run.
    std::filesystem::remove(marker);
    ASSERT_TRUE(session.key("ctrl+comma"));
    const auto sheet = session.waitForWindow(
        [](const WaylandWindow& w) { return w.appId == "scrivlet" && w.title == "Shortcuts"; });
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(fence());
    EXPECT_FALSE(std::filesystem::exists(marker));
    ASSERT_TRUE(session.focus(*sheet));
    ASSERT_TRUE(session.key("Escape"));
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("bound 8 hot key chords") == 2; }))
        << quiller->log();

    // The user's once the program has ended.
    quiller->signal(SIGTERM);
    ASSERT_EQ(quiller->waitForExit(15s), std::optional<int>(0)) << quiller->log();
    EXPECT_TRUE(usersCommandRuns()) << bindings->log();
    const std::size_t ours = count(bindings->log(), "--hotkey shortcuts");
    ASSERT_TRUE(fence());
    EXPECT_EQ(count(bindings->log(), "--hotkey shortcuts"), ours);
}

TEST_F(WaylandBindingsE2ETest, ChordsLeftBoundByAKilledRunAreGivenBackAtTheNextStart)
{
    ASSERT_TRUE(started("bound 8 hot key chords")) << (quiller ? quiller->log() : "");
    quiller->signal(SIGKILL);
    ASSERT_TRUE(quiller->waitForExit(10s));
    // Stale: the chord still runs the command of a program that is gone.
    std::filesystem::remove(marker);
    const std::size_t stale = count(bindings->log(), "--hotkey shortcuts");
    ASSERT_TRUE(session.key("ctrl+comma"));
    ASSERT_TRUE(fence());
    EXPECT_EQ(count(bindings->log(), "--hotkey shortcuts"), stale + 1);
    EXPECT_FALSE(std::filesystem::exists(marker));

    // The next run has the shortcuts key switched off: it does not bind Ctrl+comma, and it
    // gives the user's binding back before it binds its own chords.
    writePreferences(false);
    ASSERT_TRUE(started("bound 7 hot key chords")) << (quiller ? quiller->log() : "");
    EXPECT_EQ(logCount("gave back 8 chords that an earlier run left bound"), 1u) << quiller->log();
    EXPECT_EQ(logCount("is the user's"), 1u) << "the second run binds no chord of the user's";
    EXPECT_TRUE(usersCommandRuns()) << bindings->log();
    // The other chords are this run's.
    ASSERT_TRUE(session.key("ctrl+period"));
    ASSERT_TRUE(fence());
    const auto sheet = session.waitForWindow([](const WaylandWindow& w) {
        return w.appId == "scrivlet" && w.title == "Source library";
    });
    EXPECT_TRUE(sheet) << quiller->log();
}

} // namespace

// SPDX-License-Identifier: MIT
// A user's own sway binding of one of our chords: ours while the program runs, the user's
// again once it ends, and again after a run that was killed with its chords bound.
#include "tests/support/CountOf.h"
#include "tests/support/SwayBindings.h"
#include "tests/support/WaylandSeed.h"
#include "tests/support/WaylandSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

using namespace std::chrono_literals;
using testsupport::countOf;
using testsupport::WaylandSession;
using testsupport::WaylandWindow;

namespace {

class WaylandBindingsE2ETest : public testsupport::WaylandFixture<testsupport::SwayLife::Test>
{
protected:
    void setUpOnSway() override
    {
        marker = sway().workDir() + "/users-own-binding-ran";
        ASSERT_NO_FATAL_FAILURE(testsupport::seedWaylandDataFile(sway(), {}));
        writePreferences(true);
        // The user's configuration binds Ctrl+comma to a command of their own.
        std::ofstream(sway().file("sway.config"), std::ios::app)
            << "set $mark touch " << marker << "\nbindsym Ctrl+Comma exec $mark\n";
        ASSERT_TRUE(sway().command("reload"));
        ASSERT_TRUE(WaylandSession::waitUntil([&] {
            const auto text = sway().swaymsg("get_config");
            return text && text->find("Ctrl+Comma") != std::string::npos;
        }));
        bindings = testsupport::watchSwayBindings(sway());
        ASSERT_TRUE(bindings);
    }
    std::string failureReport() override
    {
        return "Quiller's log:\n" + (quiller ? quiller->log() : std::string("(not started)")) +
               "\nBindings run:\n" + (bindings ? bindings->log() : std::string("(none)"));
    }

    void writePreferences(bool shortcutsKey)
    {
        testsupport::writeWaylandPreferences(sway(), "ClipboardActive=1\nClipboardMgrKeys=0\n"
                                                     "HotKeyShortcuts=" +
                                                         std::string(shortcutsKey ? "1" : "0") +
                                                         "\n");
    }

    std::size_t logCount(const std::string& what) const { return countOf(quiller->log(), what); }

    // Starts the program (its runs share one log) and waits until it has bound its chords.
    bool started(const std::string& bound)
    {
        const std::size_t runs = quiller ? logCount("hot key commands on") : 0;
        const std::size_t bounds = quiller ? logCount(bound) : 0;
        quiller = sway().launchQuiller();
        return quiller && WaylandSession::waitUntil(
                              [&] {
                                  return logCount("hot key commands on") == runs + 1 &&
                                         logCount(bound) == bounds + 1;
                              },
                              20s);
    }

    // A chord of the test's own, run by the compositor after everything pressed before it.
    bool fence() { return testsupport::swayFence(sway(), *bindings); }

    // Ctrl+comma pressed: whether the user's command ran (the marker file appeared).
    bool usersCommandRuns()
    {
        std::filesystem::remove(marker);
        return sway().key("ctrl+comma") &&
               WaylandSession::waitUntil([&] { return std::filesystem::exists(marker); }, 10s);
    }

    std::string marker;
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
    ASSERT_TRUE(sway().key("ctrl+comma"));
    const auto sheet = sway().waitForWindow(
        [](const WaylandWindow& w) { return w.appId == "scrivlet" && w.title == "Shortcuts"; });
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(fence());
    EXPECT_FALSE(std::filesystem::exists(marker));
    ASSERT_TRUE(sway().focus(*sheet));
    ASSERT_TRUE(sway().key("Escape"));
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("bound 8 hot key chords") == 2; }))
        << quiller->log();

    // The user's once the program has ended.
    quiller->signal(SIGTERM);
    ASSERT_EQ(quiller->waitForExit(15s), std::optional<int>(0)) << quiller->log();
    EXPECT_TRUE(usersCommandRuns()) << bindings->log();
    const std::size_t ours = countOf(bindings->log(), "--hotkey shortcuts");
    ASSERT_TRUE(fence());
    EXPECT_EQ(countOf(bindings->log(), "--hotkey shortcuts"), ours);
}

TEST_F(WaylandBindingsE2ETest, ChordsLeftBoundByAKilledRunAreGivenBackAtTheNextStart)
{
    ASSERT_TRUE(started("bound 8 hot key chords")) << (quiller ? quiller->log() : "");
    quiller->signal(SIGKILL);
    ASSERT_TRUE(quiller->waitForExit(10s));
    // Stale: the chord still runs the command of a program that is gone.
    std::filesystem::remove(marker);
    const std::size_t stale = countOf(bindings->log(), "--hotkey shortcuts");
    ASSERT_TRUE(sway().key("ctrl+comma"));
    ASSERT_TRUE(fence());
    EXPECT_EQ(countOf(bindings->log(), "--hotkey shortcuts"), stale + 1);
    EXPECT_FALSE(std::filesystem::exists(marker));

    // The next run has the shortcuts key switched off: it does not bind Ctrl+comma, and it
    // gives the user's binding back before it binds its own chords.
    writePreferences(false);
    ASSERT_TRUE(started("bound 7 hot key chords")) << (quiller ? quiller->log() : "");
    EXPECT_EQ(logCount("gave back 8 chords that an earlier run left bound"), 1u) << quiller->log();
    EXPECT_EQ(logCount("is the user's"), 1u) << "the second run binds no chord of the user's";
    EXPECT_TRUE(usersCommandRuns()) << bindings->log();
    // The other chords are this run's.
    ASSERT_TRUE(sway().key("ctrl+period"));
    ASSERT_TRUE(fence());
    const auto sheet = sway().waitForWindow([](const WaylandWindow& w) {
        return w.appId == "scrivlet" && w.title == "Source library";
    });
    EXPECT_TRUE(sheet) << quiller->log();
}

} // namespace

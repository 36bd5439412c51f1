// SPDX-License-Identifier: MIT
// The hot keys on a headless sway: Scrivlet binds their chords with the compositor, a chord
// runs `Quiller --hotkey NAME`, which reaches the running program and opens what the hot key
// opens; while a sheet is open and after the program ends, the chords are the programs' again.
#include "tests/support/CountOf.h"
#include "tests/support/SwayBindings.h"
#include "tests/support/WaylandSeed.h"
#include "tests/support/WaylandSession.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;
using testsupport::countOf;
using testsupport::WaylandSession;
using testsupport::WaylandWindow;

namespace {

class WaylandHotKeysE2ETest : public testsupport::WaylandFixture<testsupport::SwayLife::Test>
{
protected:
    void setUpOnSway() override
    {
        ASSERT_NO_FATAL_FAILURE(
            testsupport::seedWaylandDataFile(sway(), {{"abc", "Alpha Beta Gamma"}}));
        testsupport::writeWaylandPreferences(sway(), "ClipboardActive=1\nClipboardMgrKeys=0\n");
        // Every binding the compositor runs, and one of the test's own as a fence.
        bindings = testsupport::watchSwayBindings(sway());
        ASSERT_TRUE(bindings);
    }
    std::string failureReport() override
    {
        return "Quiller's log:\n" + (quiller ? quiller->log() : "") + "\nBindings run:\n" +
               (bindings ? bindings->log() : "");
    }

    std::size_t logCount(const std::string& what) const { return countOf(quiller->log(), what); }

    // A chord of the test's own, run by the compositor after everything pressed before it.
    bool fence() { return testsupport::swayFence(sway(), *bindings); }

    std::optional<WaylandWindow> sheet(const std::string& title)
    {
        return sway().waitForWindow(
            [&](const WaylandWindow& w) { return w.appId == "scrivlet" && w.title == title; }, 10s);
    }

    bool closeSheet(const WaylandWindow& window)
    {
        const std::size_t boundBefore = logCount("bound ");
        return sway().focus(window) && sway().key("Escape") && sway().waitUntilGone(window) &&
               // The chords are bound again once the sheet is gone.
               WaylandSession::waitUntil([&] { return logCount("bound ") > boundBefore; }, 10s);
    }

    std::unique_ptr<testsupport::Process> bindings;
    std::unique_ptr<testsupport::Process> quiller;
};

TEST_F(WaylandHotKeysE2ETest, ChordsReachTheProgramAndGoBackToTheProgramsWhenItsSheetsRun)
{
    quiller = sway().launchQuiller();
    ASSERT_TRUE(quiller);
    ASSERT_TRUE(WaylandSession::waitUntil(
        [&] {
            return logCount("hot key commands on") == 1 && logCount("bound 8 hot key chords") == 1;
        },
        20s))
        << quiller->log();
    EXPECT_EQ(logCount("desktop backend: Wayland"), 1u);

    // A sheet's chord: the compositor runs the command, which opens the sheet on its list.
    ASSERT_TRUE(sway().key("ctrl+comma"));
    auto shortcuts = sheet("Shortcuts");
    ASSERT_TRUE(shortcuts);
    EXPECT_EQ(countOf(bindings->log(), "--hotkey shortcuts"), 1u);
    EXPECT_EQ(logCount("hot key command shortcuts"), 1u);
    // While it is open the chords are the sheet's: another sheet's chord runs nothing.
    ASSERT_TRUE(
        WaylandSession::waitUntil([&] { return logCount("took 8 hot key chords back") == 1; }));
    ASSERT_TRUE(sway().focus(*shortcuts));
    ASSERT_TRUE(sway().key("ctrl+period"));
    ASSERT_TRUE(fence());
    EXPECT_EQ(countOf(bindings->log(), "--hotkey source-library"), 0u);
    EXPECT_EQ(logCount("hot key command source-library"), 0u);
    ASSERT_TRUE(closeSheet(*shortcuts));

    // The manager's chord, the two modifiers pressed and released alone.
    ASSERT_TRUE(sway().key("ctrl+shift"));
    auto clipboard = sheet("Clipboard");
    ASSERT_TRUE(clipboard) << bindings->log();
    ASSERT_TRUE(closeSheet(*clipboard));

    // The command itself, from another program of the session: a wrong name is refused.
    std::string said;
    EXPECT_EQ(sway().run({sway().quillerPath(), "--hotkey", "sheets"}, 10s, &said),
              std::optional<int>(2));
    EXPECT_NE(said.find("unknown hot key \"sheets\""), std::string::npos) << said;
    EXPECT_EQ(sway().run({sway().quillerPath(), "--hotkey", "environments"}, 10s, &said),
              std::optional<int>(0))
        << said;
    auto environments = sheet("Environments");
    ASSERT_TRUE(environments);
    ASSERT_TRUE(closeSheet(*environments));

    // Ended, the program takes its chords back: the compositor runs nothing for them.
    quiller->signal(SIGTERM);
    ASSERT_EQ(quiller->waitForExit(15s), std::optional<int>(0));
    EXPECT_EQ(logCount("took 8 hot key chords back"), 4u) << quiller->log();
    const std::size_t shortcutsRuns = countOf(bindings->log(), "--hotkey shortcuts");
    ASSERT_TRUE(sway().key("ctrl+comma"));
    ASSERT_TRUE(fence());
    EXPECT_EQ(countOf(bindings->log(), "--hotkey shortcuts"), shortcutsRuns);
}

TEST_F(WaylandHotKeysE2ETest, TheExpansionChordExpandsInTheQtEditor)
{
    quiller = sway().launchQuiller();
    ASSERT_TRUE(quiller);
    ASSERT_TRUE(
        WaylandSession::waitUntil([&] { return logCount("hot key commands on") == 1; }, 20s))
        << quiller->log();
    auto editor = sway().launchFeatherpad(sway().file("work/notes.txt"));
    ASSERT_TRUE(editor);
    const auto window =
        sway().waitForWindow([](const WaylandWindow& w) { return w.appId == "featherpad"; });
    ASSERT_TRUE(window);
    ASSERT_TRUE(sway().focus(*window));
    ASSERT_TRUE(sway().type("x abc"));
    ASSERT_TRUE(sway().key("ctrl+grave"));
    // The editor is read only once the resolution is over: the keys that read it would race
    // the resolution's own.
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("resolution done") == 1; }, 15s))
        << quiller->log();
    EXPECT_EQ(logCount("resolution done: expanded"), 1u) << quiller->log();
    EXPECT_TRUE(WaylandSession::waitUntil(
        [&] {
            return sway().copiedText(*window) == std::optional<std::string>("x Alpha Beta Gamma");
        },
        15s))
        << sway().clipboardText().value_or("<none>");
    EXPECT_EQ(logCount("hot key command expansion"), 1u);
}

} // namespace

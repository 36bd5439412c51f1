// SPDX-License-Identifier: MIT
// The tray on a headless sway: Scrivlet's icon is a StatusNotifier item in swaybar, its menu
// works (exported over D-Bus, and shown by the program when the bar asks for it), a click on
// the icon disables the tool, and while it is disabled the chords are the programs' again:
// nothing expands and no sheet opens.
#include "tests/support/CountOf.h"
#include "tests/support/SwayBindings.h"
#include "tests/support/WaylandSeed.h"
#include "tests/support/WaylandSession.h"
#include "tests/support/WaylandTray.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;
using testsupport::countOf;
using testsupport::WaylandSession;
using testsupport::WaylandTray;
using testsupport::WaylandWindow;

namespace {

class WaylandTrayE2ETest : public testsupport::WaylandFixture<testsupport::SwayLife::Test>
{
protected:
    void setUpOnSway() override
    {
        tray = std::make_unique<WaylandTray>(sway());
        ASSERT_TRUE(tray->ready()) << tray->why();
        ASSERT_NO_FATAL_FAILURE(
            testsupport::seedWaylandDataFile(sway(), {{"abc", "Alpha Beta Gamma"}}));
        testsupport::writeWaylandPreferences(sway(), "ClipboardActive=1\nClipboardMgrKeys=0\n");
        // Every binding the compositor runs, and one of the test's own as a fence.
        bindings = testsupport::watchSwayBindings(sway());
        ASSERT_TRUE(bindings);
    }
    std::string failureReport() override
    {
        return "Quiller's log:\n" + (quiller ? quiller->log() : std::string("(not started)")) +
               "\nBindings run:\n" + (bindings ? bindings->log() : std::string("(none)"));
    }

    std::size_t logCount(const std::string& what) const { return countOf(quiller->log(), what); }

    // Starts the program with the bus and waits for its item in the bar.
    std::string startWithIcon()
    {
        quiller = sway().launchQuiller(tray->environment());
        std::string item;
        WaylandSession::waitUntil(
            [&] {
                const auto items = tray->items();
                if (!items.empty())
                    item = items.front();
                return !item.empty() && logCount("bound 8 hot key chords") >= 1;
            },
            20s);
        return item;
    }

    bool tooltipSays(const std::string& item, const std::string& text)
    {
        return WaylandSession::waitUntil(
            [&] {
                const auto tip = tray->itemProperty(item, "ToolTip");
                return tip && tip->find(text) != std::string::npos;
            },
            10s);
    }

    // A click of the pointer on the icon in the bar.
    bool clickIcon(int button)
    {
        return sway().run({WAYLAND_POINTER, std::to_string(WaylandTray::kIconX),
                           std::to_string(WaylandTray::kIconY), std::to_string(button)}) ==
               std::optional<int>(0);
    }

    // A chord of the test's own, run by the compositor after everything pressed before it.
    bool fence() { return testsupport::swayFence(sway(), *bindings); }

    std::optional<WaylandWindow> window(const std::string& title)
    {
        return sway().waitForWindow(
            [&](const WaylandWindow& w) { return w.appId == "scrivlet" && w.title == title; }, 10s);
    }

    bool closeWindow(const WaylandWindow& window)
    {
        return sway().focus(window) && sway().key("Escape") && sway().waitUntilGone(window);
    }

    // The sheets on screen (the splash may still be, for a moment after the start).
    std::vector<std::string> sheets()
    {
        std::vector<std::string> titles;
        for (const WaylandWindow& w : sway().windows()) {
            if (w.appId == "scrivlet" && w.title != "Scrivlet")
                titles.push_back(w.title);
        }
        return titles;
    }

    std::unique_ptr<WaylandTray> tray;
    std::unique_ptr<testsupport::Process> bindings;
    std::unique_ptr<testsupport::Process> quiller;
};

TEST_F(WaylandTrayE2ETest, TheIconIsInTheBarAndItsMenuWorks)
{
    const std::string item = startWithIcon();
    ASSERT_FALSE(item.empty()) << quiller->log();
    EXPECT_EQ(tray->items().size(), 1u);
    EXPECT_TRUE(tooltipSays(item, "Scrivlet (Enabled)"));
    EXPECT_EQ(logCount("No system tray"), 0u);

    // The menu as the item exports it: an entry chosen over D-Bus runs its command.
    const auto manager = tray->menuEntry(item, "_Clipboard manager");
    ASSERT_TRUE(manager) << tray->itemProperty(item, "Menu").value_or("<no menu>");
    ASSERT_TRUE(tray->chooseMenuEntry(item, *manager));
    auto sheet = window("Clipboard");
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(closeWindow(*sheet));

    // swaybar shows no menus: a right click on the icon asks the program to show it, as a
    // window of its own, whose entries the keys choose.
    ASSERT_TRUE(clickIcon(3));
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("the tray asks for the menu"); }))
        << quiller->log();
    ASSERT_TRUE(sway().waitForWindow([](const WaylandWindow& w) { return w.appId == "scrivlet"; }))
        << "no menu on screen";
    ASSERT_TRUE(sway().key("n"));
    auto shortcuts = window("Shortcuts");
    ASSERT_TRUE(shortcuts);
    ASSERT_TRUE(closeWindow(*shortcuts));

    // A left click toggles the tool, as on every tray.
    ASSERT_TRUE(clickIcon(1));
    EXPECT_TRUE(tooltipSays(item, "Scrivlet (Disabled)"));
    ASSERT_TRUE(clickIcon(1));
    EXPECT_TRUE(tooltipSays(item, "Scrivlet (Enabled)"));

    // Quit from the exported menu, confirmed: the item leaves the bar.
    const auto quit = tray->menuEntry(item, "_Quit");
    ASSERT_TRUE(quit);
    ASSERT_TRUE(tray->chooseMenuEntry(item, *quit));
    auto question = window("Scrivlet");
    ASSERT_TRUE(question);
    ASSERT_TRUE(sway().focus(*question));
    ASSERT_TRUE(sway().key("Return"));
    ASSERT_EQ(quiller->waitForExit(15s), std::optional<int>(0)) << quiller->log();
    EXPECT_TRUE(WaylandSession::waitUntil([&] { return tray->items().empty(); }));
}

TEST_F(WaylandTrayE2ETest, WhileDisabledTheChordsAreTheProgramsAndNothingHappens)
{
    const std::string item = startWithIcon();
    ASSERT_FALSE(item.empty()) << quiller->log();
    auto editor = sway().launchFeatherpad(sway().file("work/notes.txt"));
    ASSERT_TRUE(editor);
    const auto notes =
        sway().waitForWindow([](const WaylandWindow& w) { return w.appId == "featherpad"; });
    ASSERT_TRUE(notes);

    // Disabled with a click on the icon: the chords are taken back from the compositor.
    ASSERT_TRUE(clickIcon(1));
    ASSERT_TRUE(tooltipSays(item, "Scrivlet (Disabled)"));
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("took 8 hot key chords") == 1; }))
        << quiller->log();
    ASSERT_TRUE(sway().focus(*notes));
    ASSERT_TRUE(sway().type("x abc"));
    ASSERT_TRUE(sway().key("ctrl+grave"));
    ASSERT_TRUE(sway().key("ctrl+shift"));
    ASSERT_TRUE(sway().key("ctrl+comma"));
    ASSERT_TRUE(sway().key("ctrl+slash"));
    ASSERT_TRUE(fence());
    // The compositor ran none of ours: the keys went to the editor, which still has the
    // focus and the word as typed.
    EXPECT_EQ(countOf(bindings->log(), "--hotkey"), 0u) << bindings->log();
    EXPECT_EQ(logCount("hot key command "), 0u);
    EXPECT_EQ(logCount("resolution"), 0u);
    EXPECT_EQ(sheets(), std::vector<std::string>{});
    const auto focused = sway().focusedWindow();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->id, notes->id);

    // Enabled again: the same chord expands the same word.
    ASSERT_TRUE(clickIcon(1));
    ASSERT_TRUE(tooltipSays(item, "Scrivlet (Enabled)"));
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("bound 8 hot key chords") == 2; }));
    ASSERT_TRUE(sway().focus(*notes));
    ASSERT_TRUE(sway().key("ctrl+grave"));
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("resolution done") == 1; }, 15s))
        << quiller->log();
    EXPECT_EQ(logCount("resolution done: expanded"), 1u) << quiller->log();
    EXPECT_TRUE(WaylandSession::waitUntil(
        [&] {
            return sway().copiedText(*notes) == std::optional<std::string>("x Alpha Beta Gamma");
        },
        15s))
        << sway().clipboardText().value_or("<none>");
}

} // namespace

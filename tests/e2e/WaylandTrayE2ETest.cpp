// SPDX-License-Identifier: MIT
// The tray on a headless sway: Scrivlet's icon is a StatusNotifier item in swaybar, its menu
// works (exported over D-Bus, and shown by the program when the bar asks for it), a click on
// the icon disables the tool, and while it is disabled the chords are the programs' again:
// nothing expands and no sheet opens.
#include "base/DataFile.h"
#include "base/Database.h"
#include "tests/support/WaylandSession.h"
#include "tests/support/WaylandTray.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>

using namespace std::chrono_literals;
using testsupport::WaylandSession;
using testsupport::WaylandTray;
using testsupport::WaylandWindow;

namespace {

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class WaylandTrayE2ETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!session.ready())
            GTEST_SKIP() << session.why();
        ASSERT_TRUE(tray.ready()) << tray.why();
        const std::string data = session.workDir() + "/qxdat.dbf";
        ASSERT_TRUE(base::createDatabase(data).isOk());
        {
            auto db = base::Database::open(data);
            ASSERT_TRUE(db) << db.status().message();
            ASSERT_TRUE(
                db->execute("insert into Shortcuts values(0, 'abc', '', 'Alpha Beta Gamma')"));
        }
        session.handOver(data);
        const std::string config = session.home() + "/.config/Scrivlet";
        std::filesystem::create_directories(config);
        session.handOver(config);
        std::ofstream(config + "/Scrivlet.conf")
            << "[Prefrences]\nClipboardActive=1\nClipboardMgrKeys=0\ndatabase=" << data << "\n";
        session.handOver(config + "/Scrivlet.conf");
        // Every binding the compositor runs, and one of the test's own as a fence.
        bindings = session.launch({"swaymsg", "--socket", session.swaySocket(), "--type",
                                   "subscribe", "--monitor", "[\"binding\"]"},
                                  "bindings");
        ASSERT_TRUE(bindings);
        ASSERT_TRUE(session.command("bindsym Control+F12 exec true"));
    }
    void TearDown() override
    {
        if (HasFailure() && session.ready()) {
            session.screenshot("/tmp/e2e-wayland-tray.png");
            if (quiller)
                std::cerr << "Quiller's log:\n" << quiller->log() << std::endl;
            if (bindings)
                std::cerr << "Bindings run:\n" << bindings->log() << std::endl;
        }
    }

    std::size_t logCount(const std::string& what) const { return count(quiller->log(), what); }

    // Starts the program with the bus and waits for its item in the bar.
    std::string startWithIcon()
    {
        quiller = session.launchQuiller(tray.environment());
        std::string item;
        WaylandSession::waitUntil(
            [&] {
                const auto items = tray.items();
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
                const auto tip = tray.itemProperty(item, "ToolTip");
                return tip && tip->find(text) != std::string::npos;
            },
            10s);
    }

    // A click of the pointer on the icon in the bar.
    bool clickIcon(int button)
    {
        return session.run({WAYLAND_POINTER, std::to_string(WaylandTray::kIconX),
                            std::to_string(WaylandTray::kIconY), std::to_string(button)}) ==
               std::optional<int>(0);
    }

    // A chord of the test's own, run by the compositor after everything pressed before it.
    bool fence()
    {
        const std::size_t before = count(bindings->log(), "\"symbol\": \"F12\"");
        return session.key("ctrl+F12") &&
               WaylandSession::waitUntil(
                   [&] { return count(bindings->log(), "\"symbol\": \"F12\"") > before; }, 10s);
    }

    std::optional<WaylandWindow> window(const std::string& title)
    {
        return session.waitForWindow(
            [&](const WaylandWindow& w) { return w.appId == "scrivlet" && w.title == title; }, 10s);
    }

    bool closeWindow(const WaylandWindow& window)
    {
        return session.focus(window) && session.key("Escape") &&
               WaylandSession::waitUntil(
                   [&] {
                       for (const WaylandWindow& w : session.windows()) {
                           if (w.id == window.id)
                               return false;
                       }
                       return true;
                   },
                   10s);
    }

    // The sheets on screen (the splash may still be, for a moment after the start).
    std::vector<std::string> sheets()
    {
        std::vector<std::string> titles;
        for (const WaylandWindow& w : session.windows()) {
            if (w.appId == "scrivlet" && w.title != "Scrivlet")
                titles.push_back(w.title);
        }
        return titles;
    }

    WaylandSession session;
    WaylandTray tray{session};
    std::unique_ptr<testsupport::Process> bindings;
    std::unique_ptr<testsupport::Process> quiller;
};

TEST_F(WaylandTrayE2ETest, TheIconIsInTheBarAndItsMenuWorks)
{
    const std::string item = startWithIcon();
    ASSERT_FALSE(item.empty()) << quiller->log();
    EXPECT_EQ(tray.items().size(), 1u);
    EXPECT_TRUE(tooltipSays(item, "Scrivlet (Enabled)"));
    EXPECT_EQ(logCount("No system tray"), 0u);

    // The menu as the item exports it: an entry chosen over D-Bus runs its command.
    const auto manager = tray.menuEntry(item, "_Clipboard manager");
    ASSERT_TRUE(manager) << tray.itemProperty(item, "Menu").value_or("<no menu>");
    ASSERT_TRUE(tray.chooseMenuEntry(item, *manager));
    auto sheet = window("Clipboard");
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(closeWindow(*sheet));

    // swaybar shows no menus: a right click on the icon asks the program to show it, as a
    // window of its own, whose entries the keys choose.
    ASSERT_TRUE(clickIcon(3));
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("the tray asks for the menu"); }))
        << quiller->log();
    ASSERT_TRUE(session.waitForWindow([](const WaylandWindow& w) { return w.appId == "scrivlet"; }))
        << "no menu on screen";
    ASSERT_TRUE(session.key("n"));
    auto shortcuts = window("Shortcuts");
    ASSERT_TRUE(shortcuts);
    ASSERT_TRUE(closeWindow(*shortcuts));

    // A left click toggles the tool, as on every tray.
    ASSERT_TRUE(clickIcon(1));
    EXPECT_TRUE(tooltipSays(item, "Scrivlet (Disabled)"));
    ASSERT_TRUE(clickIcon(1));
    EXPECT_TRUE(tooltipSays(item, "Scrivlet (Enabled)"));

    // Quit from the exported menu, confirmed: the item leaves the bar.
    const auto quit = tray.menuEntry(item, "_Quit");
    ASSERT_TRUE(quit);
    ASSERT_TRUE(tray.chooseMenuEntry(item, *quit));
    auto question = window("Scrivlet");
    ASSERT_TRUE(question);
    ASSERT_TRUE(session.focus(*question));
    ASSERT_TRUE(session.key("Return"));
    ASSERT_EQ(quiller->waitForExit(15s), std::optional<int>(0)) << quiller->log();
    EXPECT_TRUE(WaylandSession::waitUntil([&] { return tray.items().empty(); }));
}

TEST_F(WaylandTrayE2ETest, WhileDisabledTheChordsAreTheProgramsAndNothingHappens)
{
    const std::string item = startWithIcon();
    ASSERT_FALSE(item.empty()) << quiller->log();
    auto editor = session.launchFeatherpad(session.file("work/notes.txt"));
    ASSERT_TRUE(editor);
    const auto notes =
        session.waitForWindow([](const WaylandWindow& w) { return w.appId == "featherpad"; });
    ASSERT_TRUE(notes);

    // Disabled with a click on the icon: the chords are taken back from the compositor.
    ASSERT_TRUE(clickIcon(1));
    ASSERT_TRUE(tooltipSays(item, "Scrivlet (Disabled)"));
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("took 8 hot key chords") == 1; }))
        << quiller->log();
    ASSERT_TRUE(session.focus(*notes));
    ASSERT_TRUE(session.type("x abc"));
    ASSERT_TRUE(session.key("ctrl+grave"));
    ASSERT_TRUE(session.key("ctrl+shift"));
    ASSERT_TRUE(session.key("ctrl+comma"));
    ASSERT_TRUE(session.key("ctrl+slash"));
    ASSERT_TRUE(fence());
    // The compositor ran none of ours: the keys went to the editor, which still has the
    // focus and the word as typed.
    EXPECT_EQ(count(bindings->log(), "--hotkey"), 0u) << bindings->log();
    EXPECT_EQ(logCount("hot key command "), 0u);
    EXPECT_EQ(logCount("resolution"), 0u);
    EXPECT_EQ(sheets(), std::vector<std::string>{});
    const auto focused = session.focusedWindow();
    ASSERT_TRUE(focused);
    EXPECT_EQ(focused->id, notes->id);

    // Enabled again: the same chord expands the same word.
    ASSERT_TRUE(clickIcon(1));
    ASSERT_TRUE(tooltipSays(item, "Scrivlet (Enabled)"));
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("bound 8 hot key chords") == 2; }));
    ASSERT_TRUE(session.focus(*notes));
    ASSERT_TRUE(session.key("ctrl+grave"));
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("resolution done") == 1; }, 15s))
        << quiller->log();
    EXPECT_EQ(logCount("resolution done: expanded"), 1u) << quiller->log();
    EXPECT_TRUE(WaylandSession::waitUntil(
        [&] {
            session.focus(*notes);
            session.key("ctrl+a");
            session.key("ctrl+c");
            return session.clipboardText() == std::optional<std::string>("x Alpha Beta Gamma");
        },
        15s))
        << session.clipboardText().value_or("<none>");
}

} // namespace

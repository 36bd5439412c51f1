// SPDX-License-Identifier: MIT
// Hot keys on a Wayland desktop whose compositor takes no bindings of ours (no sway IPC
// here): through the desktop's global shortcuts portal where one is offered (a stand-in of
// the tests' own on the session bus: no Debian portal offers them without a full desktop of
// its own), and where neither is, the user told once what to configure.
#include "tests/support/CountOf.h"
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

class WaylandPortalE2ETest : public testsupport::WaylandFixture<testsupport::SwayLife::Test>
{
protected:
    void setUpOnSway() override
    {
        tray = std::make_unique<WaylandTray>(sway());
        ASSERT_TRUE(tray->ready()) << tray->why();
        ASSERT_NO_FATAL_FAILURE(testsupport::seedWaylandDataFile(sway(), {}));
        testsupport::writeWaylandPreferences(sway(), "ClipboardActive=1\nClipboardMgrKeys=0\n");
    }
    std::string failureReport() override
    {
        return "Quiller's log:\n" + (quiller ? quiller->log() : std::string("(not started)")) +
               "\nThe portal's log:\n" + (portal ? portal->log() : std::string("(not started)"));
    }

    // The program on a compositor it cannot bind keys with.
    void startQuiller()
    {
        auto environment = tray->environment();
        environment["SWAYSOCK"] = "";
        quiller = sway().launchQuiller(environment);
        ASSERT_TRUE(quiller);
        ASSERT_TRUE(WaylandSession::waitUntil(
            [&] { return logCount("hot key commands on") == 1 && !tray->items().empty(); }, 20s))
            << quiller->log();
    }

    std::size_t logCount(const std::string& what) const { return countOf(quiller->log(), what); }

    bool press(const std::string& id)
    {
        return tray
            ->call({"--dest", "org.freedesktop.portal.Desktop", "--object-path",
                    "/org/freedesktop/portal/desktop", "--method",
                    "org.scrivlet.test.FakePortal.Press", id})
            .has_value();
    }

    // The Shortcuts sheet shows; the user closes it with Escape.
    void closeShortcutsSheet()
    {
        const auto sheet = sway().waitForWindow(
            [](const WaylandWindow& w) { return w.appId == "scrivlet" && w.title == "Shortcuts"; });
        ASSERT_TRUE(sheet) << quiller->log();
        ASSERT_TRUE(sway().focus(*sheet));
        ASSERT_TRUE(sway().key("Escape"));
        ASSERT_TRUE(sway().waitUntilGone(*sheet));
    }

    // What swaybar does on a left click on the icon.
    bool clickIcon()
    {
        const std::string item = tray->items().front();
        return tray
            ->call({"--dest", item.substr(0, item.find('/')), "--object-path",
                    item.substr(item.find('/')), "--method", "org.kde.StatusNotifierItem.Activate",
                    "--", "0", "0"})
            .has_value();
    }

    std::unique_ptr<WaylandTray> tray;
    std::unique_ptr<testsupport::Process> portal;
    std::unique_ptr<testsupport::Process> quiller;
};

TEST_F(WaylandPortalE2ETest, TheHotKeysAreThePortalsAndAPressDoesWhatTheKeyDoes)
{
    portal = sway().launch({FAKE_PORTAL}, "portal", tray->environment());
    ASSERT_TRUE(portal);
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return countOf(portal->log(), "ready") == 1; }));
    startQuiller();
    ASSERT_TRUE(WaylandSession::waitUntil([&] {
        return logCount("the desktop bound the hot keys") == 1;
    })) << quiller->log();
    EXPECT_EQ(logCount("the desktop bound the hot keys: expansion=CTRL+grave, "
                       "clipboard-manager=, shortcuts=CTRL+comma, source-library=CTRL+period, "
                       "environments=CTRL+slash"),
              1u);
    EXPECT_EQ(logCount("offers no way to bind"), 0u);

    // The desktop reports the shortcuts key: its sheet opens.
    ASSERT_TRUE(press("shortcuts"));
    ASSERT_NO_FATAL_FAILURE(closeShortcutsSheet());

    // Disabled: the press reaches the program, which does nothing with it.
    ASSERT_TRUE(clickIcon());
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("disabled") == 1; }));
    ASSERT_TRUE(press("environments"));
    ASSERT_TRUE(WaylandSession::waitUntil([&] {
        return logCount("hot key command environments while the hook is off") == 1;
    })) << quiller->log();
    for (const WaylandWindow& w : sway().windows())
        EXPECT_NE(w.title, "Environments");
    // The session was asked for once, however often the hook came and went.
    EXPECT_EQ(countOf(portal->log(), "BindShortcuts "), 1u);

    // Ended, the program closes its session.
    quiller->signal(SIGTERM);
    ASSERT_EQ(quiller->waitForExit(15s), std::optional<int>(0)) << quiller->log();
    EXPECT_EQ(countOf(portal->log(), "Close "), 1u) << portal->log();
}

TEST_F(WaylandPortalE2ETest, WithNeitherTheUserIsToldOnceWhatToConfigure)
{
    startQuiller();
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("notice:") >= 1; }, 20s))
        << quiller->log();
    EXPECT_EQ(logCount("no portal offers global shortcuts"), 1u);
    EXPECT_EQ(logCount("notice: \"This desktop gives Scrivlet no way to register its hot keys"),
              1u);
    EXPECT_EQ(
        logCount("bindsym Control+grave exec '" + sway().quillerPath() + "' --hotkey expansion"),
        2u); // in the log's lines and in the notice
    // Dismissed by the user (the newest window of that title: the splash may still be up).
    const auto notice = sway().waitForNewestWindow(
        [](const WaylandWindow& w) { return w.appId == "scrivlet" && w.title == "Scrivlet"; });
    ASSERT_TRUE(notice);
    ASSERT_TRUE(sway().focus(*notice));
    ASSERT_TRUE(sway().key("Return"));
    // Once: a sheet opened from the tray removes and installs the hook again, and nothing is
    // said again.
    const auto entry = tray->menuEntry(tray->items().front(), "_View shortcuts");
    ASSERT_TRUE(entry);
    ASSERT_TRUE(tray->chooseMenuEntry(tray->items().front(), *entry));
    ASSERT_NO_FATAL_FAILURE(closeShortcutsSheet());
    EXPECT_EQ(logCount("notice:"), 1u) << quiller->log();
}

} // namespace

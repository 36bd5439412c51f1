// SPDX-License-Identifier: MIT
// The global shortcuts portal client against a stand-in portal of the tests' own on a
// private session bus (no Debian portal offers global shortcuts without a full desktop of
// its own): the session and the binding, the presses of our session only, the user
// declining, the session closed, and no portal at all.
#include "platform/GlobalShortcutsPortal.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>

using namespace std::chrono_literals;
using testsupport::Process;

namespace {

class GlobalShortcutsPortalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        address = "unix:path=" + dir.file("bus");
        Process::Options options;
        options.argv = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                        "--address=" + address};
        options.environment = testsupport::currentEnvironment();
        options.logFile = dir.file("bus.log");
        bus = Process::start(options);
        ASSERT_TRUE(bus);
        ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(dir.file("bus")); }));
    }

    std::unique_ptr<platform::GlobalShortcutsPortal> connect(std::string& why)
    {
        return platform::GlobalShortcutsPortal::connectTo(address, why);
    }

    void startPortal(bool decline = false)
    {
        Process::Options options;
        options.argv = {FAKE_PORTAL};
        options.environment = testsupport::currentEnvironment();
        options.environment["DBUS_SESSION_BUS_ADDRESS"] = address;
        if (decline)
            options.environment["FAKE_PORTAL_DECLINE"] = "1";
        options.logFile = dir.file("portal.log");
        portal = Process::start(options);
        ASSERT_TRUE(portal);
        ASSERT_TRUE(waitFor([&] { return portal->log().find("ready") != std::string::npos; }))
            << portal->log();
    }

    // Asks the stand-in to press a shortcut, as the user would on the desktop.
    void press(const std::string& id, const std::string& session = {})
    {
        Process::Options options;
        options.argv = {"gdbus",         "call",
                        "--address",     address,
                        "--dest",        "org.freedesktop.portal.Desktop",
                        "--object-path", "/org/freedesktop/portal/desktop",
                        "--method"};
        if (session.empty())
            options.argv.insert(options.argv.end(), {"org.scrivlet.test.FakePortal.Press", id});
        else
            options.argv.insert(options.argv.end(),
                                {"org.scrivlet.test.FakePortal.PressIn", session, id});
        options.environment = testsupport::currentEnvironment();
        options.logFile = dir.file("press.log");
        auto gdbus = Process::start(options);
        ASSERT_TRUE(gdbus);
        ASSERT_EQ(gdbus->waitForExit(10s), std::optional<int>(0)) << gdbus->log();
    }

    static bool waitFor(const std::function<bool()>& done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > 10000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    std::size_t portalSaid(const std::string& what) const
    {
        const std::string log = portal->log();
        std::size_t n = 0;
        for (auto at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
            ++n;
        return n;
    }

    testsupport::TempDir dir;
    std::string address;
    std::unique_ptr<Process> bus;
    std::unique_ptr<Process> portal;
    const std::vector<platform::PortalShortcut> shortcuts{
        {"expansion", "Expand the abbreviation", "CTRL+grave"},
        {"clipboard-manager", "Open the clipboard manager", ""}};
};

TEST_F(GlobalShortcutsPortalTest, WithoutAPortalTheReasonIsGiven)
{
    std::string why;
    EXPECT_EQ(connect(why), nullptr);
    EXPECT_NE(why.find("no portal offers global shortcuts"), std::string::npos) << why;
}

TEST_F(GlobalShortcutsPortalTest, BindsInASessionOfItsOwnAndHearsOnlyItsOwnPresses)
{
    startPortal();
    std::string why;
    auto client = connect(why);
    ASSERT_TRUE(client) << why;
    QSignalSpy bound(client.get(), &platform::GlobalShortcutsPortal::bound);
    QSignalSpy activated(client.get(), &platform::GlobalShortcutsPortal::activated);
    client->bind(shortcuts);
    ASSERT_TRUE(waitFor([&] { return bound.count() == 1; })) << portal->log();
    EXPECT_TRUE(bound.at(0).at(0).toBool());
    EXPECT_EQ(bound.at(0).at(1).toString(),
              QStringLiteral("expansion=CTRL+grave, clipboard-manager="));
    EXPECT_TRUE(client->open());
    // The wishes as the portal got them: the manager's chord has no trigger to ask for.
    EXPECT_EQ(portalSaid(" expansion=CTRL+grave clipboard-manager=\n"), 1u) << portal->log();

    // Another session's press is not ours; ours comes after it, as the fence.
    press("expansion", "/org/freedesktop/portal/desktop/other");
    press("clipboard-manager");
    ASSERT_TRUE(waitFor([&] { return activated.count() >= 1; }));
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toString(), QStringLiteral("clipboard-manager"));

    // Bound again (the hot keys changed): the old session is closed first, and its presses
    // no longer count.
    client->bind({shortcuts.front()});
    ASSERT_TRUE(waitFor([&] { return bound.count() == 2; }));
    EXPECT_EQ(portalSaid("Close "), 1u);
    EXPECT_EQ(portalSaid("CreateSession "), 2u);
    press("expansion");
    ASSERT_TRUE(waitFor([&] { return activated.count() == 2; }));
    EXPECT_EQ(activated.at(1).at(0).toString(), QStringLiteral("expansion"));

    // Going away, it closes its session.
    client.reset();
    EXPECT_EQ(portalSaid("Close "), 2u) << portal->log();
}

TEST_F(GlobalShortcutsPortalTest, AUserWhoDeclinesLeavesNoSessionOpen)
{
    startPortal(true);
    std::string why;
    auto client = connect(why);
    ASSERT_TRUE(client) << why;
    QSignalSpy bound(client.get(), &platform::GlobalShortcutsPortal::bound);
    client->bind(shortcuts);
    ASSERT_TRUE(waitFor([&] { return bound.count() == 1; })) << portal->log();
    EXPECT_FALSE(bound.at(0).at(0).toBool());
    EXPECT_EQ(bound.at(0).at(1).toString(), QStringLiteral("the user declined"));
    EXPECT_FALSE(client->open());
    EXPECT_EQ(portalSaid("Close "), 1u) << portal->log();
}

} // namespace

// SPDX-License-Identifier: MIT
// The compositor's toplevel list on a private headless sway: which window is active, switching
// between two real windows, and a window that goes away.
#include "platform/VirtualKeys.h"
#include "platform/wayland/WaylandDisplay.h"
#include "platform/wayland/WaylandKeys.h"
#include "platform/wayland/WaylandToplevels.h"
#include "tests/support/FileText.h"
#include "tests/support/WaylandSession.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
namespace vk = platform::vk;
using platform::wayland::Display;
using platform::wayland::WaylandKeys;
using platform::wayland::WaylandToplevels;
using testsupport::WaylandSession;

namespace {

using WaylandToplevelsTest = testsupport::WaylandFixture<testsupport::SwayLife::Test>;

TEST_F(WaylandToplevelsTest, ActivateSwitchesBetweenWindowsAndKeysFollow)
{
    WaylandSession& session = sway();
    const auto display = std::make_shared<Display>(session.waylandDisplay());
    ASSERT_TRUE(display->connected()) << display->why();
    WaylandKeys keys(display);
    ASSERT_TRUE(keys.ready()) << keys.why();
    WaylandToplevels toplevels(display);
    ASSERT_TRUE(toplevels.ready()) << toplevels.why();
    EXPECT_FALSE(toplevels.active());

    // Two terminals, each writing what it is typed to a file of its own.
    std::map<std::string, std::unique_ptr<testsupport::Process>> terminals;
    std::map<std::string, platform::ForegroundWindow::WindowId> ids;
    for (const std::string name : {"one", "two"}) {
        const std::string appId = "scrivlet.test." + name;
        terminals[name] = session.launch(
            {"foot", "--app-id=" + appId, "sh", "-c", "exec cat > " + name + ".txt"}, name);
        const auto id = toplevels.waitForAppId(appId, 20s);
        ASSERT_TRUE(id) << "no window of " << appId;
        ids[name] = *id;
        EXPECT_EQ(toplevels.windowClass(*id).name, appId);
        EXPECT_EQ(toplevels.windowClass(*id).instance, appId);
    }
    EXPECT_NE(ids["one"], ids["two"]);

    // Back and forth: the list, the compositor's focus and the keys agree each time.
    for (const std::string name : {"one", "two", "one"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(toplevels.activate(ids[name]));
        ASSERT_TRUE(toplevels.waitUntilActive(ids[name], 5s));
        EXPECT_EQ(toplevels.active(), ids[name]);
        const auto focused = session.focusedWindow();
        ASSERT_TRUE(focused);
        EXPECT_EQ(focused->appId, "scrivlet.test." + name);
        keys.tap(name == "one" ? 'A' : 'B');
        keys.tap(vk::Return);
        keys.flush();
    }
    const std::string work = session.workDir() + "/";
    EXPECT_TRUE(WaylandSession::waitUntil(
        [&] {
            return testsupport::readFile(work + "one.txt") == "a\na\n" &&
                   testsupport::readFile(work + "two.txt") == "b\n";
        },
        10s))
        << testsupport::readFile(work + "one.txt") << "|"
        << testsupport::readFile(work + "two.txt");

    // A window that closed: gone from the list, nothing to activate or wait for.
    const auto gone = ids["one"];
    terminals["one"]->stop();
    ASSERT_TRUE(WaylandSession::waitUntil([&] {
        const auto listed = toplevels.windows();
        return std::find(listed.begin(), listed.end(), gone) == listed.end();
    }));
    EXPECT_EQ(toplevels.windowClass(gone).name, "");
    EXPECT_FALSE(toplevels.activate(gone));
    EXPECT_FALSE(toplevels.waitUntilActive(gone, 2s));
    EXPECT_NE(toplevels.active(), gone);
    EXPECT_TRUE(toplevels.activate(ids["two"]));
    EXPECT_TRUE(toplevels.waitUntilActive(ids["two"], 5s));
}

} // namespace

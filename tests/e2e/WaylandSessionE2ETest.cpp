// SPDX-License-Identifier: MIT
// The private headless sway itself: the editors and the terminal come up on it as native
// Wayland clients of it, and its virtual keyboard types into them.
#include "tests/support/WaylandSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace std::chrono_literals;
using testsupport::WaylandSession;
using testsupport::WaylandWindow;

namespace {

using WaylandSessionE2ETest = testsupport::WaylandFixture<testsupport::SwayLife::Test>;

TEST_F(WaylandSessionE2ETest, EditorsAndTerminalRunNativelyAndTheKeyboardTypesIntoThem)
{
    WaylandSession& session = sway();
    // The editors come up as Wayland clients of this compositor (an app id, no X window).
    auto mousepad = session.launchMousepad(session.file("work/gtk.txt"));
    auto featherpad = session.launchFeatherpad(session.file("work/qt.txt"));
    ASSERT_TRUE(mousepad && featherpad);
    for (const char* appId : {"mousepad", "featherpad"}) {
        const auto window =
            session.waitForWindow([&](const WaylandWindow& w) { return w.appId == appId; });
        ASSERT_TRUE(window) << appId << "\n" << mousepad->log() << featherpad->log();
        EXPECT_GT(window->pid, 0);
        EXPECT_TRUE(session.focus(*window)) << appId;
    }

    // The terminal runs as the session's user in the session's files, and the virtual
    // keyboard types into it, non-ASCII text included.
    auto foot = session.launchFoot({"sh", "-c", "id -un > user.txt; head -n 1 > typed.txt"});
    ASSERT_TRUE(foot);
    const auto terminal =
        session.waitForWindow([](const WaylandWindow& w) { return w.appId == "foot"; });
    ASSERT_TRUE(terminal) << foot->log();
    ASSERT_TRUE(session.focus(*terminal));
    ASSERT_TRUE(session.type("Grüße, wörld"));
    ASSERT_TRUE(session.key("Return"));
    EXPECT_EQ(foot->waitForExit(10s), std::optional<int>(0));
    std::ifstream typed(session.workDir() + "/typed.txt");
    std::string line;
    std::getline(typed, line);
    EXPECT_EQ(line, "Grüße, wörld");
    std::ifstream user(session.workDir() + "/user.txt");
    std::getline(user, line);
    EXPECT_EQ(line, session.user().empty()
                        ? std::string(std::getenv("USER") ? std::getenv("USER") : "")
                        : session.user());

    EXPECT_TRUE(session.screenshot(session.file("screen.png")));
    EXPECT_GT(std::filesystem::file_size(session.file("screen.png")), 0u);
}

} // namespace

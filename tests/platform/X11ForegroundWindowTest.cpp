// SPDX-License-Identifier: MIT
// The foreground window's class against a real X server: read once per window, and read
// again once the window's class changed or the window is gone.
#include "platform/ForegroundWindow.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

using testsupport::XSession;

namespace {

void setClass(Display* display, Window window, const char* instance, const char* name)
{
    XClassHint hint{};
    hint.res_name = const_cast<char*>(instance);
    hint.res_class = const_cast<char*>(name);
    XSetClassHint(display, window, &hint);
    XSync(display, False);
}

TEST(X11ForegroundWindowTest, AWindowsClassIsReadAgainOnceItChangedOrTheWindowIsGone)
{
    XSession session;
    ASSERT_TRUE(session.ready()) << session.why();
    ::setenv("DISPLAY", session.display().c_str(), 1);
    const auto foreground = platform::createForegroundWindow();
    Display* display = XOpenDisplay(session.display().c_str());
    ASSERT_NE(display, nullptr);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    setClass(display, window, "xterm", "XTerm");

    // As the expansion asks: the active window first (a round trip), then its class.
    auto classOf = [&] {
        static_cast<void>(foreground->active());
        return foreground->windowClass(window);
    };
    auto first = classOf();
    EXPECT_EQ(first.instance, "xterm");
    EXPECT_EQ(first.name, "XTerm");
    // Asked again: the same.
    EXPECT_EQ(classOf().name, "XTerm");

    setClass(display, window, "mousepad", "Mousepad");
    auto changed = classOf();
    EXPECT_EQ(changed.instance, "mousepad");
    EXPECT_EQ(changed.name, "Mousepad");

    XDestroyWindow(display, window);
    XSync(display, False);
    auto gone = classOf();
    EXPECT_EQ(gone.instance, "");
    EXPECT_EQ(gone.name, "");
    XCloseDisplay(display);
}

} // namespace

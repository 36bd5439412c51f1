// SPDX-License-Identifier: MIT
// The foreground window against a real X server: a window's class read once and read again
// once it changed or the window is gone; the wait for a window to hold the focus.
#include "platform/ForegroundWindow.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>

using namespace std::chrono_literals;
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

// A private X server, the foreground window on it, and a connection of the test's own.
class X11ForegroundWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.ready()) << session.why();
        ::setenv("DISPLAY", session.display().c_str(), 1);
        foreground = platform::createForegroundWindow();
        display = XOpenDisplay(session.display().c_str());
        ASSERT_NE(display, nullptr);
        root = DefaultRootWindow(display);
    }
    void TearDown() override
    {
        if (display)
            XCloseDisplay(display);
    }

    XSession session;
    decltype(platform::createForegroundWindow()) foreground;
    Display* display = nullptr;
    Window root = None;
};

TEST_F(X11ForegroundWindowTest, AWindowsClassIsReadAgainOnceItChangedOrTheWindowIsGone)
{
    const Window window = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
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
}

// A window the window manager leaves alone (so that it never publishes it as active), mapped
// and viewable, inside parent.
Window mappedWindow(Display* display, Window parent)
{
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    const Window window =
        XCreateWindow(display, parent, 0, 0, 20, 20, 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect, &attributes);
    XMapWindow(display, window);
    XSync(display, False);
    return window;
}

// Keys go where the input focus is: the wait ends once the focus is in the window or in a
// window inside it, and the window manager's _NET_ACTIVE_WINDOW (which names neither here)
// is not needed; the focus elsewhere never ends it.
TEST_F(X11ForegroundWindowTest, TheWaitEndsOnceTheFocusIsInTheWindowOrInsideIt)
{
    const Window target = mappedWindow(display, root);
    const Window inside = mappedWindow(display, target);
    const Window other = mappedWindow(display, root);

    struct Case
    {
        const char* name;
        Window focus;
        bool ends;
    };
    for (const Case& c :
         {Case{"the window itself", target, true}, Case{"a window inside it", inside, true},
          Case{"another window", other, false}}) {
        XSetInputFocus(display, other, RevertToParent, CurrentTime);
        XSync(display, False);
        const auto timeout = c.ends ? 20s : 300ms;
        const auto start = std::chrono::steady_clock::now();
        auto waited = std::async(std::launch::async,
                                 [&] { return foreground->waitUntilActive(target, timeout); });
        XSetInputFocus(display, c.focus, RevertToParent, CurrentTime);
        XSync(display, False);
        EXPECT_EQ(waited.get(), c.ends) << c.name;
        if (c.ends) {
            EXPECT_LT(std::chrono::steady_clock::now() - start, timeout / 2)
                << c.name << ": ended by the deadline, not by the focus";
        }
    }
}

// A paste-back into a window that closed meanwhile sends nothing: the wait for it ends with
// false once the window is gone, before its deadline, while the focus is elsewhere.
TEST_F(X11ForegroundWindowTest, TheWaitForAWindowThatGoesEndsWithFalse)
{
    const Window other = mappedWindow(display, root);
    XSetInputFocus(display, other, RevertToParent, CurrentTime);
    XSync(display, False);

    const Window gone = mappedWindow(display, root);
    XDestroyWindow(display, gone);
    XSync(display, False);
    EXPECT_FALSE(foreground->waitUntilActive(gone, 20s)) << "a window already gone";

    // Once with its class remembered (its end is told on the connection already) and once
    // without.
    for (const bool classKnown : {false, true}) {
        const Window going = mappedWindow(display, root);
        if (classKnown)
            static_cast<void>(foreground->windowClass(going));
        const auto start = std::chrono::steady_clock::now();
        auto waited =
            std::async(std::launch::async, [&] { return foreground->waitUntilActive(going, 20s); });
        // Destroyed once the foreground's connection is told of the focus entering it: by the
        // wait, or already by the class read.
        ASSERT_TRUE(XSession::waitUntil(
            [&] {
                XWindowAttributes attributes{};
                return XGetWindowAttributes(display, going, &attributes) &&
                       (attributes.all_event_masks & FocusChangeMask);
            },
            5s));
        XDestroyWindow(display, going);
        XSync(display, False);
        EXPECT_FALSE(waited.get()) << "class known: " << classKnown;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 10s)
            << "class known: " << classKnown << ": ended by the deadline, not by the window's end";
    }
}

} // namespace

// SPDX-License-Identifier: MIT
// Our hot keys kept from terminal windows, against a real X server: the chord never reaches
// a terminal while kept, the keys typed behind it all do, and every other window, a switched
// off hot key and a disabled hook leave the chord to the application.
#include "platform/x11/TerminalKeyGrab.h"
#include "platform/VirtualKeys.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>
#include <vector>

using platform::x11::TerminalKeyGrab;
using testsupport::XSession;
namespace vk = platform::vk;

namespace {

class TerminalKeyGrabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.ready()) << session.why();
        ::setenv("DISPLAY", session.display().c_str(), 1);
        user = XOpenDisplay(session.display().c_str());
        ASSERT_NE(user, nullptr);
        ASSERT_TRUE(grab.open());
    }
    void TearDown() override
    {
        if (user)
            XCloseDisplay(user);
    }

    // A window of that class, mapped and taking keys.
    Window window(const char* wmClass)
    {
        const Window w = XCreateSimpleWindow(user, DefaultRootWindow(user), 0, 0, 50, 50, 0, 0, 0);
        XClassHint hint{const_cast<char*>(wmClass), const_cast<char*>(wmClass)};
        XSetClassHint(user, w, &hint);
        XSelectInput(user, w, KeyPressMask | StructureNotifyMask);
        XMapWindow(user, w);
        XEvent event{};
        do
            XWindowEvent(user, w, StructureNotifyMask, &event);
        while (event.type != MapNotify);
        return w;
    }

    void focus(Window w)
    {
        XSetInputFocus(user, w, RevertToParent, CurrentTime);
        XSync(user, False);
        grab.focusChanged(w);
    }

    // The user presses Ctrl+key and then types "a": the keysyms w gets, as the hook's reading
    // thread lets the keyboard go.
    std::vector<KeySym> typeChordThenA(Window w, KeySym key)
    {
        const auto press = [&](KeySym keysym, bool down) {
            XTestFakeKeyEvent(user, XKeysymToKeycode(user, keysym), down ? True : False,
                              CurrentTime);
        };
        press(XK_Control_L, true);
        press(key, true);
        press(key, false);
        press(XK_Control_L, false);
        press(XK_a, true);
        press(XK_a, false);
        XSync(user, False);
        std::vector<KeySym> got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < deadline && (got.empty() || got.back() != XK_a)) {
            grab.service();
            while (XCheckWindowEvent(user, w, KeyPressMask, &m_event))
                got.push_back(XLookupKeysym(&m_event.xkey, 0));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return got;
    }

    XSession session;
    Display* user = nullptr;
    TerminalKeyGrab grab;
    XEvent m_event{};
};

const std::vector<KeySym> kKept{XK_Control_L, XK_a};
const std::vector<KeySym> kPassed{XK_Control_L, XK_grave, XK_a};

TEST_F(TerminalKeyGrabTest, TheChordIsKeptFromTerminalsOnlyWhileKept)
{
    const Window terminal = window("xterm");
    const Window editor = window("mousepad");
    const Window mine = window("myterm");
    grab.configure({vk::Oem3, vk::OemComma}, "myterm");

    focus(terminal);
    EXPECT_EQ(grab.grabbedWindows(), std::vector<Window>{terminal});
    EXPECT_EQ(typeChordThenA(terminal, XK_grave), kKept);
    EXPECT_EQ(typeChordThenA(terminal, XK_comma), (std::vector<KeySym>{XK_Control_L, XK_a}));

    // Not a terminal: the application gets its keys as ever.
    focus(editor);
    EXPECT_EQ(typeChordThenA(editor, XK_grave), kPassed);

    // A terminal of the user's list.
    focus(mine);
    EXPECT_EQ(typeChordThenA(mine, XK_grave), kKept);

    // The expansion's hot key switched off: Ctrl+back-quote is the terminal's again, and
    // Ctrl+comma is still kept.
    grab.configure({vk::OemComma}, "myterm");
    focus(terminal);
    EXPECT_EQ(typeChordThenA(terminal, XK_grave), kPassed);
    EXPECT_EQ(typeChordThenA(terminal, XK_comma), (std::vector<KeySym>{XK_Control_L, XK_a}));

    // Disabled: nothing is kept anywhere.
    grab.stop();
    EXPECT_TRUE(grab.grabbedWindows().empty());
    EXPECT_EQ(typeChordThenA(terminal, XK_comma),
              (std::vector<KeySym>{XK_Control_L, XK_comma, XK_a}));
}

} // namespace

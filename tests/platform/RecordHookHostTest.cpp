// SPDX-License-Identifier: MIT
// The keyboard hook host against a real X server: keystrokes typed by another client reach
// the procedure, and installing and removing in quick succession never hangs.
#include "platform/HookShim.h"
#include "platform/KeyboardHookHost.h"
#include "platform/TypingTracker.h"
#include "platform/VirtualKeys.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <set>
#include <vector>

using namespace std::chrono_literals;
using testsupport::XSession;

namespace {

std::mutex g_mutex;
std::vector<std::uintptr_t> g_pressed;
std::atomic<bool> g_ctrlSeenWithC{false};

long recordKeys(int, std::uintptr_t virtualKey, std::intptr_t lParam)
{
    const bool release = (lParam & platform::vk::kReleaseBit) != 0;
    if (!release) {
        const std::lock_guard lock(g_mutex);
        g_pressed.push_back(virtualKey);
    }
    if (virtualKey == 'C' && !release &&
        (platform::hookshim::asyncKeyState(platform::vk::Control) & 0x8000))
        g_ctrlSeenWithC = true;
    return 0;
}

// The X server's time now, from the notice of an empty append to a window's property.
Time serverTime(Display* display)
{
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, window, PropertyChangeMask);
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(display, window, PropertyChangeMask, &event);
    XDestroyWindow(display, window);
    XSync(display, False);
    return event.xproperty.time;
}

class RecordHookHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.ready()) << session.why();
        ::setenv("DISPLAY", session.display().c_str(), 1);
        host = platform::createKeyboardHookHost();
        const std::lock_guard lock(g_mutex);
        g_pressed.clear();
    }

    std::vector<std::uintptr_t> pressed()
    {
        const std::lock_guard lock(g_mutex);
        return g_pressed;
    }

    XSession session;
    std::unique_ptr<platform::KeyboardHookHost> host;
};

TEST_F(RecordHookHostTest, SeesKeysTypedByOtherClientsWithTheirModifiers)
{
    const auto handle = host->install(&recordKeys);
    ASSERT_TRUE(handle);
    ASSERT_TRUE(session.key("a"));
    ASSERT_TRUE(session.key("ctrl+c"));
    ASSERT_TRUE(XSession::waitUntil([&] { return g_ctrlSeenWithC.load(); }, 5s));
    const auto keys = pressed();
    EXPECT_NE(std::find(keys.begin(), keys.end(), std::uintptr_t('A')), keys.end());

    // Once removed, the procedure is no longer called. The removed installation still
    // follows the typing, on the same thread and in order: the chord after "b" seen there is
    // the fence.
    ASSERT_TRUE(host->remove(*handle));
    const std::size_t before = pressed().size();
    Display* display = XOpenDisplay(session.display().c_str());
    ASSERT_NE(display, nullptr);
    const Time typedAfter = serverTime(display);
    ASSERT_TRUE(session.key("b"));
    ASSERT_TRUE(session.key("ctrl+q"));
    ASSERT_TRUE(XSession::waitUntil(
        [&] {
            const auto word = host->typing().wordBeforeChord('Q', platform::TypingTracker::Ctrl);
            return word && word->text == "b";
        },
        5s));
    const Time seenBefore = serverTime(display);
    XCloseDisplay(display);
    EXPECT_EQ(pressed().size(), before);
    // The desktop's time of the last press (the chord's) is known to the program.
    EXPECT_GE(host->typing().lastPressTime(), typedAfter);
    EXPECT_LE(host->typing().lastPressTime(), seenBefore);
}

TEST_F(RecordHookHostTest, QuickInstallAndRemoveNeverHangsAndGivesNewHandles)
{
    // A sheet closing and an expansion starting at once remove the hook right after
    // installing it; this must return every time.
    std::set<std::uint32_t> handles;
    for (int i = 0; i < 100; ++i) {
        const auto handle = host->install(&recordKeys);
        ASSERT_TRUE(handle) << i;
        handles.insert(*handle);
        ASSERT_TRUE(host->remove(*handle)) << i;
    }
    EXPECT_EQ(handles.size(), 100u);

    // And the host still works afterwards.
    const auto handle = host->install(&recordKeys);
    ASSERT_TRUE(handle);
    ASSERT_TRUE(session.key("z"));
    EXPECT_TRUE(XSession::waitUntil(
        [&] {
            const auto keys = pressed();
            return std::find(keys.begin(), keys.end(), std::uintptr_t('Z')) != keys.end();
        },
        5s));
}

} // namespace

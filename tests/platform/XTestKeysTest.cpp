// SPDX-License-Identifier: MIT
// Synthesised keys against a real X server: a modifier of ours outlasts the user's letting go
// of the hot key's own modifier keys, whenever that comes.
#include "platform/SyntheticKeys.h"
#include "platform/VirtualKeys.h"
#include "platform/x11/X11Factories.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

using testsupport::XSession;
namespace vk = platform::vk;

namespace {

class XTestKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.ready()) << session.why();
        ::setenv("DISPLAY", session.display().c_str(), 1);
        keys = platform::x11::createSyntheticKeys();
        user = XOpenDisplay(session.display().c_str());
        ASSERT_NE(user, nullptr);
    }
    void TearDown() override
    {
        if (user)
            XCloseDisplay(user);
    }

    // The user's own key, as the keyboard gives it.
    void userKey(KeySym keysym, bool down)
    {
        XTestFakeKeyEvent(user, XKeysymToKeycode(user, keysym), down ? True : False, CurrentTime);
        XSync(user, False);
    }

    unsigned modifiers()
    {
        XkbStateRec state{};
        XkbGetState(user, XkbUseCoreKbd, &state);
        return state.mods;
    }

    XSession session;
    std::unique_ptr<platform::SyntheticKeys> keys;
    Display* user = nullptr;
};

TEST_F(XTestKeysTest, OurModifierOutlastsTheUsersReleaseOfTheHotKeysModifier)
{
    struct Case
    {
        KeySym held;   // the user's key, held at the hot key
        int ours;      // the modifier we press
        unsigned mask; // what stays on while ours is down
    };
    const Case cases[] = {
        {XK_Control_L, vk::Control, ControlMask},
        {XK_Control_R, vk::Control, ControlMask},
        {XK_Shift_L, vk::Shift, ShiftMask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(XKeysymToString(c.held));
        userKey(c.held, true);
        keys->releaseHeldModifiers();
        // Pressed twice within one resolution: the second after the user's key is already
        // up for us, as the paste follows the selection.
        for (int round = 0; round < 2; ++round) {
            keys->key(c.ours, true);
            keys->flush();
            // The user lets go of their key between our press and the key it modifies.
            userKey(c.held, false);
            EXPECT_TRUE(modifiers() & c.mask) << "round " << round;
            keys->key(c.ours, false);
            keys->flush();
            EXPECT_FALSE(modifiers() & c.mask) << "round " << round;
            keys->releaseHeldModifiers();
        }
    }
}

// The held keys asked ahead are the ones released; an answer no release followed soon is not
// taken for the keys held later.
TEST_F(XTestKeysTest, HeldModifiersAskedAheadAreReleasedAndAnOldAnswerIsNotUsed)
{
    userKey(XK_Control_L, true);
    keys->askHeldModifiers();
    EXPECT_EQ(keys->releaseHeldModifiers(), std::vector<int>{vk::Control});
    keys->flush();
    EXPECT_FALSE(modifiers() & ControlMask);

    keys->askHeldModifiers();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    userKey(XK_Shift_L, true);
    EXPECT_EQ(keys->releaseHeldModifiers(), std::vector<int>{vk::Shift});
    keys->flush();
    EXPECT_FALSE(modifiers() & ShiftMask);
}

} // namespace

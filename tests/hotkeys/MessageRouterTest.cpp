// SPDX-License-Identifier: MIT
// The hook's messages reach the handler registered for them, unless their hot key is off.
#include "hotkeys/MessageRouter.h"
#include "base/Preferences.h"
#include "hook/HookMessages.h"
#include "hotkeys/HotKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Call
{
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    // The defaulted comparison lets EXPECT_EQ compare the list of recorded calls with an expected
    // list.
    bool operator==(const Call&) const = default;
};

class MessageRouterTest : public ::testing::Test
{
protected:
    // The router passes the handler only wParam and lParam, so the lambda captures the message to
    // record which handler ran.
    void handle(unsigned message)
    {
        router.setHandler(message, [this, message](std::uintptr_t w, std::intptr_t l) {
            calls.push_back({message, w, l});
        });
    }

    base::Preferences preferences;
    // The router is built on these preferences, and the tests change them afterwards and expect
    // the router to see the change.
    hotkeys::MessageRouter router{preferences};
    std::vector<Call> calls;
};

TEST_F(MessageRouterTest, EachMessageGoesToItsOwnHandlerWithItsParameters)
{
    handle(hook::WM_HOOK_COPY);
    handle(hook::WM_HOOK_PASTE);
    // route returns true when a handler ran and passes both parameters through unchanged,
    // including the negative lParam.
    EXPECT_TRUE(router.route(hook::WM_HOOK_PASTE, 7, 0x1234));
    EXPECT_TRUE(router.route(hook::WM_HOOK_COPY, 0, -1));
    // A message with no handler registered returns false and records nothing.
    EXPECT_FALSE(router.route(hook::WM_HOOK_RESOLVE, 1, 2));
    EXPECT_EQ(calls,
              (std::vector<Call>{{hook::WM_HOOK_PASTE, 7, 0x1234}, {hook::WM_HOOK_COPY, 0, -1}}));
}

TEST_F(MessageRouterTest, ALaterHandlerReplacesTheEarlierOne)
{
    int earlier = 0;
    router.setHandler(hook::WM_HOOK_RESOLVE, [&](std::uintptr_t, std::intptr_t) { ++earlier; });
    handle(hook::WM_HOOK_RESOLVE);
    EXPECT_TRUE(router.route(hook::WM_HOOK_RESOLVE, 0, 0));
    // Only the later handler ran: registering again replaced the earlier one instead of adding to
    // it.
    EXPECT_EQ(earlier, 0);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(MessageRouterTest, AHotKeySwitchedOffReachesNoHandlerAndOthersStillDo)
{
    // Each entry in the hot key table has a message and a pointer to the preferences field that
    // switches that key on or off.
    for (const hotkeys::HotKey& key : hotkeys::hotKeys()) {
        SCOPED_TRACE(key.label);
        calls.clear();
        // Each round starts from default preferences and registers the handlers again, which
        // replaces the earlier round's handlers.
        preferences = base::Preferences{};
        handle(key.message);
        handle(hook::WM_CLOSE_SPLASH);
        // Sets this key's own switch to 0 through the pointer to member.
        preferences.*key.field = 0;
        EXPECT_FALSE(router.route(key.message, 0, 0));
        EXPECT_TRUE(router.route(hook::WM_CLOSE_SPLASH, 0, 0));
        preferences.*key.field = 1;
        EXPECT_TRUE(router.route(key.message, 0, 0));
        // The route while the key was off recorded nothing; only the splash message and the later
        // route are in the list.
        EXPECT_EQ(calls, (std::vector<Call>{{hook::WM_CLOSE_SPLASH, 0, 0}, {key.message, 0, 0}}));
    }
}

} // namespace

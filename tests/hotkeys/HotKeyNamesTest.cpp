// SPDX-License-Identifier: MIT
// Which of our chords a terminal must never get.
#include "hotkeys/HotKeyNames.h"
#include "base/Preferences.h"
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace vk = platform::vk;

// Oem3 is the back-quote key and Oem2 the slash, as the case names show; the order is expansion,
// shortcuts, source library, environments.
TEST(HotKeyNamesTest, TheCtrlChordsSwitchedOnAreKeptFromTerminals)
{
    struct Case
    {
        const char* name;
        std::function<void(base::Preferences&)> change;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"all on: expansion and the three sheets, never the user's Ctrl+C",
         [](base::Preferences&) {},
         {vk::Oem3, vk::OemComma, vk::OemPeriod, vk::Oem2}},
        {"expansion off: Ctrl+back-quote is the terminal's again",
         [](base::Preferences& p) { p.HotKeyExpansion = 0; },
         {vk::OemComma, vk::OemPeriod, vk::Oem2}},
        {"environments off: Ctrl+slash is the terminal's again",
         [](base::Preferences& p) { p.HotKeyEnvironments = 0; },
         {vk::Oem3, vk::OemComma, vk::OemPeriod}},
        {"copy and manager keys make no difference",
         [](base::Preferences& p) {
             // The copy and manager keys aren't in the list at all, so switching them off leaves
             // it unchanged.
             p.HotKeyCopy = 0;
             p.HotKeyClipboardManager = 0;
         },
         {vk::Oem3, vk::OemComma, vk::OemPeriod, vk::Oem2}},
    };
    for (const Case& c : cases) {
        base::Preferences preferences;
        c.change(preferences);
        // The comparison is between vectors, so the order of the keys matters as well as which
        // ones appear.
        EXPECT_EQ(hotkeys::ctrlKeysKeptFromTerminals(preferences), c.expected) << c.name;
    }
}

} // namespace

// SPDX-License-Identifier: MIT
// The shortcuts asked of the desktop's portal: one per hot key switched on, with the chord
// it would like in the portal's trigger words.
#include "hotkeys/PortalShortcuts.h"
#include "base/Preferences.h"

#include <gtest/gtest.h>

namespace {

// Flattens the shortcuts asked for into "id=trigger" strings in the order given and checks that
// each has a non-empty description, so a single comparison covers ids, order and triggers at once.
std::vector<std::string> asked(const base::Preferences& preferences)
{
    std::vector<std::string> out;
    for (const platform::PortalShortcut& s : hotkeys::portalShortcuts(preferences)) {
        EXPECT_FALSE(s.description.empty()) << s.id;
        out.push_back(s.id + "=" + s.trigger);
    }
    return out;
}

TEST(PortalShortcutsTest, EachHotKeySwitchedOnOnceWithItsTrigger)
{
    base::Preferences preferences;
    // With default preferences all five hot keys are asked for. The clipboard manager keeps its
    // place in the list even though its trigger is empty.
    EXPECT_EQ(asked(preferences),
              (std::vector<std::string>{"expansion=CTRL+grave",
                                        "clipboard-manager=", "shortcuts=CTRL+comma",
                                        "source-library=CTRL+period", "environments=CTRL+slash"}));
    // A hot key whose preference is zero is dropped entirely. The ones left keep their relative
    // order.
    preferences.HotKeyExpansion = 0;
    preferences.HotKeyClipboardManager = 0;
    preferences.HotKeyEnvironments = 0;
    EXPECT_EQ(asked(preferences),
              (std::vector<std::string>{"shortcuts=CTRL+comma", "source-library=CTRL+period"}));
}

TEST(PortalShortcutsTest, TriggersInThePortalsWords)
{
    struct Case
    {
        const char* combo;
        const char* flags;
        const char* trigger;
    };
    // Modifiers become the portal's words in the order written: Control to CTRL, Mod1 to ALT, Mod4
    // to LOGO, Shift to SHIFT. The key name passes through unchanged, a bare key has no modifiers,
    // and a "--release" binding gives an empty trigger.
    const Case cases[] = {
        {"Control+grave", "", "CTRL+grave"},
        {"Mod1+Control+Delete", "", "ALT+CTRL+Delete"},
        {"Shift+Mod4+Return", "", "SHIFT+LOGO+Return"},
        {"F12", "", "F12"},
        {"Control+Shift_L", "--release", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hotkeys::portalTrigger(c.combo, c.flags), c.trigger) << c.combo;
}

} // namespace

// SPDX-License-Identifier: MIT
#include "platform/wayland/XkbKeymap.h"
#include "platform/VirtualKeys.h"
#include "platform/wayland/XkbKeyState.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <optional>

namespace vk = platform::vk;
using platform::wayland::XkbKeymap;
using platform::wayland::XkbKeyState;

namespace {

std::unique_ptr<XkbKeymap> layout(const char* layouts)
{
    return XkbKeymap::fromNames({"evdev", "pc105", layouts, "", ""});
}

// The keys the expansion and the paste type, on layouts that move them or lack them.
TEST(XkbKeymapTest, KeysOfVirtualKeysFollowTheLayout)
{
    struct Case
    {
        const char* layouts;
        std::uint32_t active;
        int virtualKey;
        std::optional<std::uint32_t> key;
    };
    const Case cases[] = {
        {"us", 0, 'A', KEY_A},
        {"us", 0, 'C', KEY_C},
        {"us", 0, 'V', KEY_V},
        {"us", 0, '1', KEY_1},
        {"us", 0, vk::Control, KEY_LEFTCTRL},
        {"us", 0, vk::Shift, KEY_LEFTSHIFT},
        {"us", 0, vk::Menu, KEY_LEFTALT},
        {"us", 0, vk::Left, KEY_LEFT},
        {"us", 0, vk::Insert, KEY_INSERT},
        {"us", 0, vk::Back, KEY_BACKSPACE},
        {"us", 0, vk::Return, KEY_ENTER},
        {"us", 0, vk::Oem3, KEY_GRAVE},
        {"us", 0, vk::F1 + 11, KEY_F12},
        // A German layout swaps Y and Z; a French one has A where Q is, and its digits only
        // with Shift: no key types "1" by itself.
        {"de", 0, 'Z', KEY_Y},
        {"de", 0, 'Y', KEY_Z},
        {"fr", 0, 'A', KEY_Q},
        {"fr", 0, 'Q', KEY_A},
        {"fr", 0, '1', std::nullopt},
        {"fr", 0, vk::Left, KEY_LEFT},
        // A Cyrillic layout alone has no Latin letters; beside a Latin one, the letter comes
        // from there whichever layout is active.
        {"ru", 0, 'C', std::nullopt},
        {"ru", 0, vk::Back, KEY_BACKSPACE},
        {"ru,us", 0, 'C', KEY_C},
        {"us,de", 1, 'Z', KEY_Y},
        {"us,de", 0, 'Z', KEY_Z},
        // Nothing for a virtual key without a keysym.
        {"us", 0, 0x07, std::nullopt},
        {"us", 0, vk::LButton, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layouts) + " key " + std::to_string(c.virtualKey));
        const auto keymap = layout(c.layouts);
        ASSERT_TRUE(keymap);
        EXPECT_EQ(keymap->keyFor(c.virtualKey, c.active), c.key);
    }
}

TEST(XkbKeymapTest, TheUsersLayoutFromTheEnvironment)
{
    const char* saved = std::getenv("XKB_DEFAULT_LAYOUT");
    const std::string before = saved ? saved : "";
    ::setenv("XKB_DEFAULT_LAYOUT", "de", 1);
    const auto keymap = XkbKeymap::fromNames({});
    if (saved)
        ::setenv("XKB_DEFAULT_LAYOUT", before.c_str(), 1);
    else
        ::unsetenv("XKB_DEFAULT_LAYOUT");
    ASSERT_TRUE(keymap);
    EXPECT_EQ(keymap->keyFor('Z', 0), std::optional<std::uint32_t>(KEY_Y));
}

TEST(XkbKeymapTest, TextFormRoundTrips)
{
    const auto keymap = layout("us,de");
    ASSERT_TRUE(keymap);
    std::string text = keymap->text();
    ASSERT_FALSE(text.empty());
    // As a compositor hands it over: with its NUL.
    text.push_back('\0');
    const auto again = XkbKeymap::fromText(text);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->layoutCount(), 2u);
    EXPECT_EQ(again->keyFor('Z', 1), std::optional<std::uint32_t>(KEY_Y));

    EXPECT_FALSE(XkbKeymap::fromText("xkb_keymap { nonsense"));
    EXPECT_FALSE(XkbKeymap::fromText(""));
    EXPECT_FALSE(layout("no-such-layout"));
}

TEST(XkbKeymapTest, ModifierStateFollowsTheKeys)
{
    const auto keymap = layout("us,de");
    ASSERT_TRUE(keymap);
    XkbKeyState state(*keymap);
    const std::uint32_t ctrl = state.mask(XKB_MOD_NAME_CTRL);
    const std::uint32_t shift = state.mask(XKB_MOD_NAME_SHIFT);
    ASSERT_NE(ctrl, 0u);
    ASSERT_NE(shift, 0u);

    EXPECT_TRUE(state.update(KEY_LEFTCTRL, true));
    EXPECT_TRUE(state.update(KEY_LEFTSHIFT, true));
    EXPECT_EQ(state.modifiers().depressed, ctrl | shift);
    // A letter moves no modifier.
    EXPECT_FALSE(state.update(KEY_C, true));
    EXPECT_FALSE(state.update(KEY_C, false));
    EXPECT_TRUE(state.update(KEY_LEFTSHIFT, false));
    EXPECT_EQ(state.modifiers().depressed, ctrl);
    EXPECT_TRUE(state.update(KEY_LEFTCTRL, false));
    EXPECT_EQ(state.modifiers(), XkbKeyState::Modifiers{});

    state.update(KEY_LEFTCTRL, true);
    state.reset(1);
    EXPECT_EQ(state.modifiers(), (XkbKeyState::Modifiers{0, 0, 0, 1}));
}

} // namespace

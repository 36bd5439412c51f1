// SPDX-License-Identifier: MIT
// X keys to virtual keys: the hot-key punctuation by physical place, the rest by keysym.
#include <gtest/gtest.h>

#include "platform/VirtualKeys.h"
#include "platform/x11/KeyMapping.h"

#include <X11/keysym.h>

namespace vk = platform::vk;
using platform::x11::characterOf;
using platform::x11::keysymForVirtualKey;
using platform::x11::virtualKeyFor;

namespace {

TEST(KeyMappingTest, VirtualKeysOfKeys)
{
    struct Case
    {
        KeySym keysym;
        const char* keyName;
        int expected;
    };
    const Case cases[] = {
        // Letters follow the layout: on AZERTY the key named AD01 types a, and is 'A'.
        {XK_a, "AD01", 'A'},
        {XK_q, "AD01", 'Q'},
        {XK_Z, "AB01", 'Z'},
        {XK_s, "AC02", 'S'},
        {XK_7, "AE07", '7'},
        // The hot keys stay where they are whatever the layout puts on them.
        {XK_grave, "TLDE", vk::Oem3},
        {XK_twosuperior, "TLDE", vk::Oem3}, // French
        {XK_dead_circumflex, "TLDE", vk::Oem3},
        {XK_comma, "AB08", vk::OemComma},
        {XK_semicolon, "AB08", vk::OemComma}, // AZERTY's key at the comma place
        {XK_period, "AB09", vk::OemPeriod},
        {XK_colon, "AB09", vk::OemPeriod},
        {XK_slash, "AB10", vk::Oem2},
        {XK_minus, "AB10", vk::Oem2}, // German
        {XK_Cyrillic_be, "AB08", vk::OemComma},
        // Modifiers, editing keys.
        {XK_Control_L, "LCTL", vk::Control},
        {XK_Control_R, "RCTL", vk::Control},
        {XK_Shift_L, "LFSH", vk::Shift},
        {XK_Shift_R, "RTSH", vk::Shift},
        {XK_Alt_L, "LALT", vk::Menu},
        {XK_ISO_Level3_Shift, "RALT", vk::Menu},
        {XK_Return, "RTRN", vk::Return},
        {XK_KP_Enter, "KPEN", vk::Return},
        {XK_Left, "LEFT", vk::Left},
        {XK_Right, "RGHT", vk::Right},
        {XK_F5, "FK05", vk::F1 + 4},
        // Keys named elsewhere, as the layout's symbols decide.
        {XK_grave, "AE12", vk::Oem3},
        {XK_Cyrillic_a, "AC04", 0},
        {NoSymbol, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyName);
        EXPECT_EQ(virtualKeyFor(c.keysym, c.keyName), c.expected);
    }
}

TEST(KeyMappingTest, TheKeysTheResolutionTypesHaveKeysyms)
{
    for (int key :
         {vk::Control, vk::Shift, vk::Left, vk::Right, vk::Back, vk::Insert, int('C'), int('V')}) {
        SCOPED_TRACE(key);
        const KeySym keysym = keysymForVirtualKey(key);
        ASSERT_NE(keysym, static_cast<KeySym>(NoSymbol));
        // Typing the keysym on a US layout gives back the same virtual key.
        EXPECT_EQ(virtualKeyFor(keysym, ""), key);
    }
    EXPECT_EQ(keysymForVirtualKey('C'), static_cast<KeySym>(XK_c));
    EXPECT_EQ(keysymForVirtualKey(0xE7), static_cast<KeySym>(NoSymbol));
}

TEST(KeyMappingTest, CharactersOfKeysyms)
{
    struct Case
    {
        KeySym keysym;
        char32_t expected;
    };
    const Case cases[] = {
        {XK_a, U'a'},
        {XK_A, U'A'},
        {XK_space, U' '},
        {XK_asciitilde, U'~'},
        {XK_eacute, U'\u00e9'},
        {XK_ssharp, U'\u00df'},
        {XK_nobreakspace, U'\u00a0'},
        {0x01000000 + 0x65E5, U'\u65e5'}, // a keysym that names its code point
        {0x010020AC, U'\u20ac'},
        {XK_KP_7, U'7'},
        // Keys that type no character one could read back as typed text.
        {XK_BackSpace, 0},
        {XK_Return, 0},
        {XK_Left, 0},
        {XK_dead_acute, 0},
        {XK_Shift_L, 0},
        {XK_F1, 0},
        {0x01000000 + 0x0007, 0}, // a control character
        {0x01000000 + 0xD800, 0}, // a surrogate
        {XK_Cyrillic_a, 0},       // a legacy keysym: not known, so not guessed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keysym);
        EXPECT_EQ(characterOf(c.keysym), c.expected);
    }
}

} // namespace

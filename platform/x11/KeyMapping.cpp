// SPDX-License-Identifier: MIT
#include "platform/x11/KeyMapping.h"

#include "platform/VirtualKeys.h"
#include "platform/x11/XErrorTrap.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XKBstr.h>
#include <X11/keysym.h>

#include <cstring>

namespace platform::x11 {

int virtualKeyFor(KeySym keysym, std::string_view keyName)
{
    if (keyName == "TLDE")
        return vk::Oem3;
    if (keyName == "AB08")
        return vk::OemComma;
    if (keyName == "AB09")
        return vk::OemPeriod;
    if (keyName == "AB10")
        return vk::Oem2;

    if (keysym >= XK_a && keysym <= XK_z)
        return static_cast<int>('A' + (keysym - XK_a));
    if (keysym >= XK_A && keysym <= XK_Z)
        return static_cast<int>('A' + (keysym - XK_A));
    if (keysym >= XK_0 && keysym <= XK_9)
        return static_cast<int>('0' + (keysym - XK_0));
    if (keysym >= XK_F1 && keysym <= XK_F24)
        return static_cast<int>(vk::F1 + (keysym - XK_F1));
    switch (keysym) {
    case XK_Control_L:
    case XK_Control_R:
        return vk::Control;
    case XK_Shift_L:
    case XK_Shift_R:
        return vk::Shift;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
    case XK_ISO_Level3_Shift:
        return vk::Menu;
    case XK_Return:
    case XK_KP_Enter:
        return vk::Return;
    case XK_BackSpace:
        return vk::Back;
    case XK_Tab:
    case XK_ISO_Left_Tab:
        return vk::Tab;
    case XK_Escape:
        return vk::Escape;
    case XK_space:
        return vk::Space;
    case XK_Prior:
        return vk::Prior;
    case XK_Next:
        return vk::Next;
    case XK_End:
        return vk::End;
    case XK_Home:
        return vk::Home;
    case XK_Left:
        return vk::Left;
    case XK_Up:
        return vk::Up;
    case XK_Right:
        return vk::Right;
    case XK_Down:
        return vk::Down;
    case XK_Insert:
        return vk::Insert;
    case XK_Delete:
        return vk::Delete;
    case XK_semicolon:
        return vk::OemSemicolon;
    case XK_equal:
        return vk::OemPlus;
    case XK_minus:
        return vk::OemMinus;
    case XK_bracketleft:
        return vk::Oem4;
    case XK_backslash:
        return vk::Oem5;
    case XK_bracketright:
        return vk::Oem6;
    case XK_apostrophe:
        return vk::Oem7;
    // The same keys where the layout has no key of that name.
    case XK_grave:
        return vk::Oem3;
    case XK_comma:
        return vk::OemComma;
    case XK_period:
        return vk::OemPeriod;
    case XK_slash:
        return vk::Oem2;
    default:
        return 0;
    }
}

bool isModifierKeysym(KeySym keysym)
{
    switch (keysym) {
    case XK_Shift_L:
    case XK_Shift_R:
    case XK_Control_L:
    case XK_Control_R:
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
    case XK_Super_L:
    case XK_Super_R:
    case XK_Hyper_L:
    case XK_Hyper_R:
    case XK_ISO_Level3_Shift:
    case XK_Mode_switch:
        return true;
    default:
        return false;
    }
}

char32_t characterOf(KeySym keysym)
{
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        return static_cast<char32_t>(keysym);
    if ((keysym & 0xFF000000) == 0x01000000) {
        const auto code = static_cast<char32_t>(keysym & 0x00FFFFFF);
        // Control characters and surrogates type nothing one could read back.
        if (code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0) &&
            !(code >= 0xD800 && code <= 0xDFFF) && code <= 0x10FFFF)
            return code;
    }
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
        return static_cast<char32_t>(U'0' + (keysym - XK_KP_0));
    return 0;
}

KeySym keysymForVirtualKey(int virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return static_cast<KeySym>(XK_a + (virtualKey - 'A'));
    if (virtualKey >= '0' && virtualKey <= '9')
        return static_cast<KeySym>(XK_0 + (virtualKey - '0'));
    switch (virtualKey) {
    case vk::Control:
        return XK_Control_L;
    case vk::Shift:
        return XK_Shift_L;
    case vk::Menu:
        return XK_Alt_L;
    case vk::Return:
        return XK_Return;
    case vk::Back:
        return XK_BackSpace;
    case vk::Tab:
        return XK_Tab;
    case vk::Escape:
        return XK_Escape;
    case vk::Space:
        return XK_space;
    case vk::Home:
        return XK_Home;
    case vk::End:
        return XK_End;
    case vk::Left:
        return XK_Left;
    case vk::Right:
        return XK_Right;
    case vk::Up:
        return XK_Up;
    case vk::Down:
        return XK_Down;
    case vk::Delete:
        return XK_Delete;
    case vk::Insert:
        return XK_Insert;
    case vk::Oem3:
        return XK_grave;
    case vk::OemComma:
        return XK_comma;
    case vk::OemPeriod:
        return XK_period;
    case vk::Oem2:
        return XK_slash;
    default:
        return NoSymbol;
    }
}

KeyTable readKeyTable(Display* display)
{
    KeyTable table;
    XkbDescPtr desc = XkbGetMap(display, XkbAllClientInfoMask, XkbUseCoreKbd);
    if (!desc)
        return table;
    XkbGetNames(display, XkbKeyNamesMask, desc);
    for (int keycode = desc->min_key_code; keycode <= desc->max_key_code && keycode < 256;
         ++keycode) {
        std::string_view name;
        char buffer[XkbKeyNameLength + 1] = {};
        if (desc->names && desc->names->keys) {
            std::memcpy(buffer, desc->names->keys[keycode].name, XkbKeyNameLength);
            name = buffer;
        }
        const int groups = XkbKeyNumGroups(desc, keycode);
        int fallback = 0;
        for (int group = 0; group < groups && !fallback; ++group)
            fallback = virtualKeyFor(XkbKeySymEntry(desc, keycode, 0, group), name);
        for (int group = 0; group < 4; ++group) {
            int key = 0;
            if (groups > 0)
                key = virtualKeyFor(XkbKeySymEntry(desc, keycode, 0, group % groups), name);
            table.byGroup[static_cast<std::size_t>(group)][static_cast<std::size_t>(keycode)] =
                static_cast<unsigned char>(key ? key : fallback);
        }
    }
    XkbFreeKeyboard(desc, 0, True);
    return table;
}

} // namespace platform::x11

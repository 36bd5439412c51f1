// SPDX-License-Identifier: MIT
#pragma once

#include <X11/Xlib.h>

#include <array>
#include <string_view>

namespace platform::x11 {

// The virtual key of an X key: the punctuation hot keys by their physical place (XKB key
// names TLDE, AB08, AB09, AB10), so they stay put on any layout; everything else by the
// keysym of the key's first level. 0 for a key without a virtual key.
int virtualKeyFor(KeySym keysym, std::string_view keyName);

// True for the keysyms of the modifier keys that the synthesised input releases.
bool isModifierKeysym(KeySym keysym);

// The character a keysym types: Latin-1 keysyms and the keysyms that name a Unicode code
// point; 0 for everything else (function keys, dead keys, legacy non-Latin keysyms).
char32_t characterOf(KeySym keysym);

// The keysym a virtual key is typed with (first level), NoSymbol when it has none.
KeySym keysymForVirtualKey(int virtualKey);

// Virtual keys of every keycode in each of the four XKB groups, read from the server.
struct KeyTable
{
    std::array<std::array<unsigned char, 256>, 4> byGroup{};
    int virtualKey(int keycode, int group) const
    {
        return byGroup[static_cast<std::size_t>(group & 3)]
                      [static_cast<std::size_t>(keycode & 255)];
    }
};

// Letters follow the group; a key without a virtual key in its group takes the one of the
// first group that has one, as letter keys of a non-Latin layout keep their Latin names.
KeyTable readKeyTable(Display* display);

} // namespace platform::x11

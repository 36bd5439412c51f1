// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

struct xkb_state;

namespace platform::wayland {

class XkbKeymap;

// The modifier and layout state a keyboard of ours is in, followed key by key. A Wayland
// virtual keyboard's keys do not move the compositor's modifiers: the client reports them.
class XkbKeyState
{
public:
    struct Modifiers
    {
        std::uint32_t depressed = 0;
        std::uint32_t latched = 0;
        std::uint32_t locked = 0;
        std::uint32_t layout = 0;
        bool operator==(const Modifiers&) const = default;
    };

    // keymap must outlive the state.
    explicit XkbKeyState(const XkbKeymap& keymap);
    ~XkbKeyState();
    XkbKeyState(const XkbKeyState&) = delete;
    XkbKeyState& operator=(const XkbKeyState&) = delete;

    // Takes in a press or release of the evdev key; true when the modifiers changed with it.
    bool update(std::uint32_t key, bool down);
    // Starts again with nothing held and layout active.
    void reset(std::uint32_t layout);
    Modifiers modifiers() const;
    // The bit of a modifier by its XKB name (XKB_MOD_NAME_CTRL...); 0 when the keymap lacks it.
    std::uint32_t mask(const char* name) const;

private:
    const XkbKeymap& m_keymap;
    xkb_state* m_state;
};

} // namespace platform::wayland

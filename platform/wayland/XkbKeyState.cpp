// SPDX-License-Identifier: MIT
#include "platform/wayland/XkbKeyState.h"

#include "platform/wayland/XkbKeymap.h"

#include <xkbcommon/xkbcommon.h>

namespace platform::wayland {
namespace {

constexpr std::uint32_t kEvdevOffset = 8;

} // namespace

XkbKeyState::XkbKeyState(const XkbKeymap& keymap)
    : m_keymap(keymap), m_state(xkb_state_new(keymap.handle()))
{
}

XkbKeyState::~XkbKeyState()
{
    xkb_state_unref(m_state);
}

bool XkbKeyState::update(std::uint32_t key, bool down)
{
    const auto changed =
        xkb_state_update_key(m_state, key + kEvdevOffset, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    return (changed & (XKB_STATE_MODS_DEPRESSED | XKB_STATE_MODS_LATCHED | XKB_STATE_MODS_LOCKED |
                       XKB_STATE_LAYOUT_EFFECTIVE)) != 0;
}

void XkbKeyState::reset(std::uint32_t layout)
{
    xkb_state_unref(m_state);
    m_state = xkb_state_new(m_keymap.handle());
    xkb_state_update_mask(m_state, 0, 0, 0, 0, 0, layout);
}

XkbKeyState::Modifiers XkbKeyState::modifiers() const
{
    return {xkb_state_serialize_mods(m_state, XKB_STATE_MODS_DEPRESSED),
            xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LATCHED),
            xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LOCKED),
            xkb_state_serialize_layout(m_state, XKB_STATE_LAYOUT_EFFECTIVE)};
}

std::uint32_t XkbKeyState::mask(const char* name) const
{
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(m_keymap.handle(), name);
    if (index == XKB_MOD_INVALID)
        return 0;
    return 1u << index;
}

} // namespace platform::wayland

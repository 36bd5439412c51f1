// SPDX-License-Identifier: MIT
#include "platform/wayland/XkbKeymap.h"

#include "platform/VirtualKeys.h"

#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace platform::wayland {
namespace {

const char* orNull(const std::string& text)
{
    return text.empty() ? nullptr : text.c_str();
}

// The offset between XKB key codes and the evdev codes Wayland uses.
constexpr std::uint32_t kEvdevOffset = 8;

} // namespace

XkbKeymap::XkbKeymap(xkb_context* context, xkb_keymap* keymap)
    : m_context(context), m_keymap(keymap)
{
}

XkbKeymap::~XkbKeymap()
{
    xkb_keymap_unref(m_keymap);
    xkb_context_unref(m_context);
}

std::unique_ptr<XkbKeymap> XkbKeymap::fromNames(const Names& names)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return nullptr;
    const xkb_rule_names rules{orNull(names.rules), orNull(names.model), orNull(names.layout),
                               orNull(names.variant), orNull(names.options)};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &rules, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    return std::unique_ptr<XkbKeymap>(new XkbKeymap(context, keymap));
}

std::unique_ptr<XkbKeymap> XkbKeymap::fromText(std::string_view text)
{
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context)
        return nullptr;
    // A keymap handed over through shared memory may end in a NUL.
    while (!text.empty() && text.back() == '\0')
        text.remove_suffix(1);
    xkb_keymap* keymap = xkb_keymap_new_from_buffer(
        context, text.data(), text.size(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        xkb_context_unref(context);
        return nullptr;
    }
    return std::unique_ptr<XkbKeymap>(new XkbKeymap(context, keymap));
}

std::string XkbKeymap::text() const
{
    char* text = xkb_keymap_get_as_string(m_keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (!text)
        return {};
    std::string result(text);
    std::free(text); // libxkbcommon hands out memory of malloc
    return result;
}

std::uint32_t XkbKeymap::layoutCount() const
{
    return xkb_keymap_num_layouts(m_keymap);
}

std::optional<std::uint32_t> XkbKeymap::keyFor(int virtualKey, std::uint32_t layout) const
{
    const xkb_keysym_t wanted = keysymForVirtualKey(virtualKey);
    if (wanted == XKB_KEY_NoSymbol)
        return std::nullopt;
    std::optional<std::uint32_t> other;
    const xkb_keycode_t last = xkb_keymap_max_keycode(m_keymap);
    for (xkb_keycode_t key = xkb_keymap_min_keycode(m_keymap); key <= last; ++key) {
        if (key < kEvdevOffset)
            continue;
        const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(m_keymap, key);
        for (xkb_layout_index_t at = 0; at < layouts; ++at) {
            const xkb_keysym_t* syms = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(m_keymap, key, at, 0, &syms);
            if (count != 1 || syms[0] != wanted)
                continue;
            if (at == layout % layouts)
                return key - kEvdevOffset;
            if (!other)
                other = key - kEvdevOffset;
        }
    }
    return other;
}

std::uint32_t keysymForVirtualKey(int virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return XKB_KEY_a + static_cast<std::uint32_t>(virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9')
        return XKB_KEY_0 + static_cast<std::uint32_t>(virtualKey - '0');
    if (virtualKey >= vk::F1 && virtualKey < vk::F1 + 24)
        return XKB_KEY_F1 + static_cast<std::uint32_t>(virtualKey - vk::F1);
    switch (virtualKey) {
    case vk::Control:
        return XKB_KEY_Control_L;
    case vk::Shift:
        return XKB_KEY_Shift_L;
    case vk::Menu:
        return XKB_KEY_Alt_L;
    case vk::Return:
        return XKB_KEY_Return;
    case vk::Back:
        return XKB_KEY_BackSpace;
    case vk::Tab:
        return XKB_KEY_Tab;
    case vk::Escape:
        return XKB_KEY_Escape;
    case vk::Space:
        return XKB_KEY_space;
    case vk::Prior:
        return XKB_KEY_Prior;
    case vk::Next:
        return XKB_KEY_Next;
    case vk::Home:
        return XKB_KEY_Home;
    case vk::End:
        return XKB_KEY_End;
    case vk::Left:
        return XKB_KEY_Left;
    case vk::Right:
        return XKB_KEY_Right;
    case vk::Up:
        return XKB_KEY_Up;
    case vk::Down:
        return XKB_KEY_Down;
    case vk::Delete:
        return XKB_KEY_Delete;
    case vk::Insert:
        return XKB_KEY_Insert;
    case vk::OemSemicolon:
        return XKB_KEY_semicolon;
    case vk::OemPlus:
        return XKB_KEY_equal;
    case vk::OemMinus:
        return XKB_KEY_minus;
    case vk::Oem4:
        return XKB_KEY_bracketleft;
    case vk::Oem5:
        return XKB_KEY_backslash;
    case vk::Oem6:
        return XKB_KEY_bracketright;
    case vk::Oem7:
        return XKB_KEY_apostrophe;
    case vk::Oem3:
        return XKB_KEY_grave;
    case vk::OemComma:
        return XKB_KEY_comma;
    case vk::OemPeriod:
        return XKB_KEY_period;
    case vk::Oem2:
        return XKB_KEY_slash;
    default:
        return XKB_KEY_NoSymbol;
    }
}

} // namespace platform::wayland

// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct xkb_context;
struct xkb_keymap;

namespace platform::wayland {

// A keyboard layout as libxkbcommon compiles it, and the keys on it that type our virtual keys.
// Key codes here are evdev codes, as Wayland speaks them (the XKB key code less 8).
class XkbKeymap
{
public:
    // Rules, model, layout, variant and options; an empty one takes the XKB_DEFAULT_*
    // environment variable, and then the built-in default.
    struct Names
    {
        std::string rules;
        std::string model;
        std::string layout;
        std::string variant;
        std::string options;
    };

    // Null when the names do not compile.
    static std::unique_ptr<XkbKeymap> fromNames(const Names& names);
    // From the text form a compositor hands out; null when it does not compile.
    static std::unique_ptr<XkbKeymap> fromText(std::string_view text);

    ~XkbKeymap();
    XkbKeymap(const XkbKeymap&) = delete;
    XkbKeymap& operator=(const XkbKeymap&) = delete;

    // The text form, for the compositor.
    std::string text() const;
    std::uint32_t layoutCount() const;
    // The key that types virtualKey at its first level, in layout when it has one there, else
    // in another layout; none when no key of the keymap types it.
    std::optional<std::uint32_t> keyFor(int virtualKey, std::uint32_t layout) const;

    xkb_keymap* handle() const { return m_keymap; }

private:
    XkbKeymap(xkb_context* context, xkb_keymap* keymap);

    xkb_context* m_context;
    xkb_keymap* m_keymap;
};

// The keysym a virtual key is typed with (its first level); 0 when it has none.
std::uint32_t keysymForVirtualKey(int virtualKey);

} // namespace platform::wayland

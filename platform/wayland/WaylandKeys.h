// SPDX-License-Identifier: MIT
#pragma once

#include "platform/SyntheticKeys.h"
#include "platform/wayland/XkbKeyState.h"
#include "platform/wayland/XkbKeymap.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct wl_event_queue;
struct wl_seat;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace platform::wayland {

class Display;

// Synthesised keystrokes through a virtual keyboard of the compositor's seat. Its keymap is
// the one the compositor gives the seat's keyboard, or else the user's XKB layout (the
// XKB_DEFAULT_* variables), so that our keys mean to an application what the user's mean.
class WaylandKeys : public SyntheticKeys
{
public:
    explicit WaylandKeys(std::shared_ptr<Display> display);
    ~WaylandKeys() override;

    // False when the compositor gave no keyboard; why() says why.
    bool ready() const { return m_keyboard != nullptr; }
    const std::string& why() const { return m_why; }
    const XkbKeymap* keymap() const { return m_keymap.get(); }

    // Our own modifier keys still down are released and the seat's modifiers set to none: on a
    // Wayland seat the last keyboard to type owns the modifiers, so the user's held keys do
    // not reach what we type. Returns the virtual keys of ours it released.
    std::vector<int> releaseHeldModifiers() override;
    bool key(int virtualKey, bool down) override;
    // Waits until the compositor has taken every key sent so far.
    void flush() override;

    // For the seat's keyboard listener.
    void takeKeymap(std::unique_ptr<XkbKeymap> keymap) { m_keymap = std::move(keymap); }
    void takeLayout(std::uint32_t layout) { m_layout = layout; }

private:
    void readSeatKeymap();
    bool uploadKeymap();
    void sendModifiers();

    std::shared_ptr<Display> m_display;
    wl_event_queue* m_queue = nullptr;
    wl_seat* m_seat = nullptr;
    zwp_virtual_keyboard_manager_v1* m_manager = nullptr;
    zwp_virtual_keyboard_v1* m_keyboard = nullptr;
    std::unique_ptr<XkbKeymap> m_keymap;
    std::unique_ptr<XkbKeyState> m_state;
    std::uint32_t m_layout = 0;
    std::uint32_t m_seatCapabilities = 0;
    // The keys we hold down: virtual key and the evdev key that typed it.
    std::vector<std::pair<int, std::uint32_t>> m_held;
    std::string m_why;
};

} // namespace platform::wayland

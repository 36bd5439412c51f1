// SPDX-License-Identifier: MIT
#include "platform/wayland/WaylandKeys.h"

#include "platform/Logging.h"
#include "platform/VirtualKeys.h"
#include "platform/wayland/QueueRegistry.h"
#include "platform/wayland/WaylandDisplay.h"
#include "platform/wayland/WaylandFactories.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace platform::wayland {
namespace {

// The keymap and layout of the seat's keyboard, as the compositor hands them to any client
// that asks for the keyboard.
struct SeatKeyboard
{
    static void keymap(void* data, wl_keyboard*, std::uint32_t format, int fd, std::uint32_t size)
    {
        if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 && size > 0) {
            void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped != MAP_FAILED) {
                auto keymap =
                    XkbKeymap::fromText(std::string_view(static_cast<const char*>(mapped), size));
                munmap(mapped, size);
                if (keymap)
                    static_cast<WaylandKeys*>(data)->takeKeymap(std::move(keymap));
            }
        }
        close(fd);
    }
    static void enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
    static void leave(void*, wl_keyboard*, std::uint32_t, wl_surface*) {}
    static void key(void*, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t)
    {
    }
    static void modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t,
                          std::uint32_t, std::uint32_t group)
    {
        static_cast<WaylandKeys*>(data)->takeLayout(group);
    }
    static void repeat(void*, wl_keyboard*, std::int32_t, std::int32_t) {}
};

const wl_keyboard_listener kSeatKeyboardListener = {
    SeatKeyboard::keymap, SeatKeyboard::enter,     SeatKeyboard::leave,
    SeatKeyboard::key,    SeatKeyboard::modifiers, SeatKeyboard::repeat,
};

struct SeatCapabilities
{
    static void capabilities(void* data, wl_seat*, std::uint32_t capabilities)
    {
        *static_cast<std::uint32_t*>(data) = capabilities;
    }
    static void name(void*, wl_seat*, const char*) {}
};

const wl_seat_listener kSeatListener = {SeatCapabilities::capabilities, SeatCapabilities::name};

std::uint32_t milliseconds()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool isModifier(int virtualKey)
{
    return virtualKey == vk::Shift || virtualKey == vk::Control || virtualKey == vk::Menu;
}

} // namespace

WaylandKeys::WaylandKeys(std::shared_ptr<Display> display) : m_display(std::move(display))
{
    if (!m_display || !m_display->connected()) {
        m_why = m_display ? m_display->why() : "no Wayland connection";
        return;
    }
    wl_display* connection = m_display->handle();
    m_queue = wl_display_create_queue(connection);
    QueueRegistry registry(connection, m_queue);
    m_manager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        registry.bind(zwp_virtual_keyboard_manager_v1_interface, 1));
    m_seat = static_cast<wl_seat*>(registry.bind(wl_seat_interface, 5));
    if (!m_manager || !m_seat) {
        m_why = !m_seat ? "the compositor offers no seat"
                        : "the compositor offers no virtual keyboard "
                          "(zwp_virtual_keyboard_manager_v1)";
        return;
    }
    readSeatKeymap();
    if (!m_keymap) {
        m_keymap = XkbKeymap::fromNames({});
        if (!m_keymap) {
            m_why = "no keymap compiles from the XKB_DEFAULT_* layout";
            return;
        }
    }
    m_state = std::make_unique<XkbKeyState>(*m_keymap);
    m_state->reset(m_layout);
    m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(m_manager, m_seat);
    if (!uploadKeymap()) {
        zwp_virtual_keyboard_v1_destroy(m_keyboard);
        m_keyboard = nullptr;
        return;
    }
    sendModifiers();
    flush();
}

WaylandKeys::~WaylandKeys()
{
    if (m_keyboard) {
        releaseHeldModifiers();
        for (auto it = m_held.rbegin(); it != m_held.rend(); ++it)
            zwp_virtual_keyboard_v1_key(m_keyboard, milliseconds(), it->second,
                                        WL_KEYBOARD_KEY_STATE_RELEASED);
        zwp_virtual_keyboard_v1_destroy(m_keyboard);
    }
    if (m_manager)
        zwp_virtual_keyboard_manager_v1_destroy(m_manager);
    if (m_seat) {
        if (wl_seat_get_version(m_seat) >= WL_SEAT_RELEASE_SINCE_VERSION)
            wl_seat_release(m_seat);
        else
            wl_seat_destroy(m_seat);
    }
    if (m_queue) {
        wl_display_flush(m_display->handle());
        wl_event_queue_destroy(m_queue);
    }
}

void WaylandKeys::readSeatKeymap()
{
    // Kept up to date for as long as the seat lives: later events land there too.
    wl_seat_add_listener(m_seat, &kSeatListener, &m_seatCapabilities);
    wl_display_roundtrip_queue(m_display->handle(), m_queue);
    if (!(m_seatCapabilities & WL_SEAT_CAPABILITY_KEYBOARD))
        return;
    wl_keyboard* keyboard = wl_seat_get_keyboard(m_seat);
    wl_keyboard_add_listener(keyboard, &kSeatKeyboardListener, this);
    wl_display_roundtrip_queue(m_display->handle(), m_queue);
    if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(keyboard);
    else
        wl_keyboard_destroy(keyboard);
}

bool WaylandKeys::uploadKeymap()
{
    const std::string text = m_keymap->text();
    if (text.empty()) {
        m_why = "the keymap has no text form";
        return false;
    }
    const int fd = memfd_create("scrivlet-keymap", MFD_CLOEXEC);
    if (fd < 0) {
        m_why = "no shared memory for the keymap";
        return false;
    }
    // The compositor reads it as a C string: the NUL goes with it.
    const std::size_t size = text.size() + 1;
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, text.c_str() + written, size - written);
        if (n <= 0) {
            close(fd);
            m_why = "cannot write the keymap to shared memory";
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<std::uint32_t>(size));
    // The request carries a copy of the descriptor.
    close(fd);
    return true;
}

void WaylandKeys::sendModifiers()
{
    const XkbKeyState::Modifiers mods = m_state->modifiers();
    qCDebug(lcPlatform).nospace() << "virtual keyboard modifiers " << mods.depressed << "/"
                                  << mods.latched << "/" << mods.locked << " layout "
                                  << mods.layout;
    zwp_virtual_keyboard_v1_modifiers(m_keyboard, mods.depressed, mods.latched, mods.locked,
                                      mods.layout);
}

std::vector<int> WaylandKeys::releaseHeldModifiers()
{
    std::vector<int> released;
    if (!m_keyboard)
        return released;
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (!isModifier(it->first)) {
            ++it;
            continue;
        }
        zwp_virtual_keyboard_v1_key(m_keyboard, milliseconds(), it->second,
                                    WL_KEYBOARD_KEY_STATE_RELEASED);
        m_state->update(it->second, false);
        released.push_back(it->first);
        it = m_held.erase(it);
    }
    // Sent even with nothing of ours held: it makes our keyboard the seat's, modifiers up.
    sendModifiers();
    return released;
}

bool WaylandKeys::key(int virtualKey, bool down)
{
    if (!m_keyboard)
        return false;
    const auto held = std::find_if(m_held.begin(), m_held.end(),
                                   [&](const auto& entry) { return entry.first == virtualKey; });
    std::uint32_t code = 0;
    if (!down && held != m_held.end()) {
        // Released with the key that pressed it, whatever the layout did meanwhile.
        code = held->second;
        m_held.erase(held);
    } else {
        const auto found = m_keymap->keyFor(virtualKey, m_layout);
        if (!found) {
            qCWarning(lcPlatform) << "no key types the virtual key" << virtualKey;
            return false;
        }
        code = *found;
        if (down && held == m_held.end())
            m_held.emplace_back(virtualKey, code);
    }
    qCDebug(lcPlatform).nospace() << "virtual keyboard key " << code << (down ? " down" : " up")
                                  << " (virtual key " << virtualKey << ", layout " << m_layout
                                  << ")";
    zwp_virtual_keyboard_v1_key(m_keyboard, milliseconds(), code,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED
                                     : WL_KEYBOARD_KEY_STATE_RELEASED);
    if (m_state->update(code, down))
        sendModifiers();
    return true;
}

void WaylandKeys::flush()
{
    if (m_queue)
        wl_display_roundtrip_queue(m_display->handle(), m_queue);
}

std::unique_ptr<SyntheticKeys> createSyntheticKeys()
{
    auto keys = std::make_unique<WaylandKeys>(Display::shared());
    if (!keys->ready())
        qCWarning(lcPlatform).noquote()
            << "no synthesised keys:" << QString::fromStdString(keys->why());
    return keys;
}

} // namespace platform::wayland

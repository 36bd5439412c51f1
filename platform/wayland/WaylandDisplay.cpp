// SPDX-License-Identifier: MIT
#include "platform/wayland/WaylandDisplay.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform::wayland {
namespace {

void onGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
              std::uint32_t version)
{
    static_cast<std::vector<Display::Global>*>(data)->push_back({name, interface, version});
}

void onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

} // namespace

Display::Display()
{
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    if (socket == nullptr || *socket == '\0') {
        m_why = "WAYLAND_DISPLAY is not set";
        return;
    }
    connect(nullptr);
}

Display::Display(const std::string& socket)
{
    connect(socket.c_str());
}

Display::~Display()
{
    if (m_display != nullptr)
        wl_display_disconnect(m_display);
}

std::shared_ptr<Display> Display::shared()
{
    static std::mutex mutex;
    static std::shared_ptr<Display> current;
    std::lock_guard lock(mutex);
    if (!current || !current->connected())
        current = std::make_shared<Display>();
    return current;
}

void Display::connect(const char* socket)
{
    m_display = wl_display_connect(socket);
    if (m_display == nullptr) {
        const char* name = socket != nullptr ? socket : std::getenv("WAYLAND_DISPLAY");
        m_why = std::string("cannot connect to the Wayland compositor at ") +
                (name != nullptr ? name : "wayland-0") + ": " + std::strerror(errno);
        return;
    }
    listGlobals();
}

void Display::listGlobals()
{
    // On a queue of its own, so that no other client's events are dispatched here.
    wl_event_queue* queue = wl_display_create_queue(m_display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(m_display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_registry_add_listener(registry, &kRegistryListener, &m_globals);
    if (wl_display_roundtrip_queue(m_display, queue) < 0) {
        m_why = std::string("the Wayland compositor closed the connection: ") +
                std::strerror(wl_display_get_error(m_display));
        m_globals.clear();
    }
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    wl_event_queue_destroy(queue);
    if (!m_why.empty()) {
        wl_display_disconnect(m_display);
        m_display = nullptr;
    }
}

std::uint32_t Display::version(std::string_view interface) const
{
    std::uint32_t best = 0;
    for (const Global& global : m_globals)
        if (global.interface == interface && global.version > best)
            best = global.version;
    return best;
}

} // namespace platform::wayland

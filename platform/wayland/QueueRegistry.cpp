// SPDX-License-Identifier: MIT
#include "platform/wayland/QueueRegistry.h"

#include <wayland-client.h>

#include <algorithm>

namespace platform::wayland {
namespace {

struct Listing
{
    static void global(void* data, wl_registry*, std::uint32_t name, const char* interface,
                       std::uint32_t version)
    {
        static_cast<QueueRegistry*>(data)->add(name, interface, version);
    }
    // Removed globals are ignored, so a global that goes away stays in the list.
    static void remove(void*, wl_registry*, std::uint32_t) {}
};

const wl_registry_listener kListener = {Listing::global, Listing::remove};

} // namespace

QueueRegistry::QueueRegistry(wl_display* display, wl_event_queue* queue)
{
    // The wrapper puts the registry on this queue and leaves the display's own default queue as it
    // is.
    m_wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(m_wrapper), queue);
    m_registry = wl_display_get_registry(m_wrapper);
    wl_registry_add_listener(m_registry, &kListener, this);
    // The round trip dispatches the announced globals on this queue, so the list is filled when
    // the constructor returns.
    wl_display_roundtrip_queue(display, queue);
}

QueueRegistry::~QueueRegistry()
{
    // The registry was made through the wrapper, so it is destroyed first.
    wl_registry_destroy(m_registry);
    wl_proxy_wrapper_destroy(m_wrapper);
}

void QueueRegistry::add(std::uint32_t name, const char* interface, std::uint32_t version)
{
    m_globals.push_back({name, interface, version});
}

const QueueRegistry::Global* QueueRegistry::find(const wl_interface& interface) const
{
    // The first global listed under the interface's name wins.
    const auto found = std::find_if(m_globals.begin(), m_globals.end(), [&](const Global& global) {
        return global.interface == interface.name;
    });
    return found == m_globals.end() ? nullptr : &*found;
}

std::uint32_t QueueRegistry::version(const wl_interface& interface, std::uint32_t highest) const
{
    const Global* global = find(interface);
    // The compositor's version capped at highest, or 0 when the interface is absent. Advertised 3
    // with highest 2 gives 2.
    return global ? std::min(global->version, highest) : 0;
}

void* QueueRegistry::bind(const wl_interface& interface, std::uint32_t highest)
{
    const Global* global = find(interface);
    if (!global)
        return nullptr;
    // Binds at the same capped version that version() reports.
    return wl_registry_bind(m_registry, global->name, &interface,
                            std::min(global->version, highest));
}

} // namespace platform::wayland

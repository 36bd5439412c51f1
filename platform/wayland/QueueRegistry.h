// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct wl_display;
struct wl_event_queue;
struct wl_interface;
struct wl_registry;

namespace platform::wayland {

// The compositor's globals, listed through a registry whose events go to queue, so that the
// objects bound here send their events there too.
class QueueRegistry
{
public:
    // Lists the globals: one round trip on queue.
    QueueRegistry(wl_display* display, wl_event_queue* queue);
    ~QueueRegistry();
    QueueRegistry(const QueueRegistry&) = delete;
    QueueRegistry& operator=(const QueueRegistry&) = delete;

    // Binds the first global of interface, at the version it offers up to highest; null when
    // the compositor offers none.
    void* bind(const wl_interface& interface, std::uint32_t highest);
    // The version the object was bound at (0 when the compositor offers none).
    std::uint32_t version(const wl_interface& interface, std::uint32_t highest) const;

    // For the registry's listener: a global the compositor announced.
    void add(std::uint32_t name, const char* interface, std::uint32_t version);

private:
    struct Global
    {
        std::uint32_t name;
        std::string interface;
        std::uint32_t version;
    };
    const Global* find(const wl_interface& interface) const;

    wl_display* m_wrapper = nullptr;
    wl_registry* m_registry = nullptr;
    std::vector<Global> m_globals;
};

} // namespace platform::wayland

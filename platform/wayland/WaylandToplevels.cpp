// SPDX-License-Identifier: MIT
#include "platform/wayland/WaylandToplevels.h"

#include "platform/Logging.h"
#include "platform/wayland/QueueRegistry.h"
#include "platform/wayland/WaylandDisplay.h"
#include "platform/wayland/WaylandFactories.h"

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>

namespace platform::wayland {
namespace {

using Toplevel = WaylandToplevels::Toplevel;

Toplevel& toplevelOf(void* data)
{
    return *static_cast<Toplevel*>(data);
}

struct HandleEvents
{
    static void title(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}
    static void appId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId)
    {
        toplevelOf(data).pendingAppId = appId ? appId : "";
    }
    static void outputEnter(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void outputLeave(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
    static void state(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states)
    {
        bool activated = false;
        const auto* entry = static_cast<const std::uint32_t*>(states->data);
        for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i)
            activated = activated || entry[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
        toplevelOf(data).pendingActivated = activated;
    }
    static void done(void* data, zwlr_foreign_toplevel_handle_v1*)
    {
        Toplevel& toplevel = toplevelOf(data);
        toplevel.owner->done(toplevel);
    }
    static void closed(void* data, zwlr_foreign_toplevel_handle_v1*)
    {
        Toplevel& toplevel = toplevelOf(data);
        toplevel.owner->closed(toplevel);
    }
    static void parent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}
};

const zwlr_foreign_toplevel_handle_v1_listener kHandleListener = {
    HandleEvents::title, HandleEvents::appId, HandleEvents::outputEnter, HandleEvents::outputLeave,
    HandleEvents::state, HandleEvents::done,  HandleEvents::closed,      HandleEvents::parent,
};

struct ManagerEvents
{
    static void toplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                         zwlr_foreign_toplevel_handle_v1* handle)
    {
        static_cast<WaylandToplevels*>(data)->added(handle);
    }
    static void finished(void*, zwlr_foreign_toplevel_manager_v1*) {}
};

const zwlr_foreign_toplevel_manager_v1_listener kManagerListener = {ManagerEvents::toplevel,
                                                                    ManagerEvents::finished};

} // namespace

WaylandToplevels::WaylandToplevels(std::shared_ptr<Display> display) : m_display(std::move(display))
{
    if (!m_display || !m_display->connected()) {
        m_why = m_display ? m_display->why() : "no Wayland connection";
        return;
    }
    wl_display* connection = m_display->handle();
    m_queue = wl_display_create_queue(connection);
    {
        QueueRegistry registry(connection, m_queue);
        m_manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
            registry.bind(zwlr_foreign_toplevel_manager_v1_interface, 3));
        m_seat = static_cast<wl_seat*>(registry.bind(wl_seat_interface, 1));
    }
    if (!m_manager) {
        m_why = "the compositor offers no toplevel list (zwlr_foreign_toplevel_manager_v1)";
        return;
    }
    zwlr_foreign_toplevel_manager_v1_add_listener(m_manager, &kManagerListener, this);
    // The windows there are now, before anyone asks.
    wl_display_roundtrip_queue(connection, m_queue);
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_thread = std::thread([this] { run(); });
}

WaylandToplevels::~WaylandToplevels()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = write(m_wake, &one, sizeof one);
        m_thread.join();
    }
    if (m_wake >= 0)
        close(m_wake);
    for (auto& [id, toplevel] : m_toplevels)
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
    m_toplevels.clear();
    if (m_manager)
        zwlr_foreign_toplevel_manager_v1_destroy(m_manager);
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_queue) {
        wl_display_flush(m_display->handle());
        wl_event_queue_destroy(m_queue);
    }
}

void WaylandToplevels::run()
{
    wl_display* connection = m_display->handle();
    pollfd fds[2] = {{wl_display_get_fd(connection), POLLIN, 0}, {m_wake, POLLIN, 0}};
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
        }
        while (wl_display_prepare_read_queue(connection, m_queue) != 0)
            wl_display_dispatch_queue_pending(connection, m_queue);
        wl_display_flush(connection);
        if (poll(fds, 2, -1) < 0) {
            wl_display_cancel_read(connection);
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[0].revents & POLLIN) {
            if (wl_display_read_events(connection) < 0)
                break;
        } else {
            wl_display_cancel_read(connection);
            if (fds[0].revents & (POLLERR | POLLHUP))
                break;
        }
        if (wl_display_dispatch_queue_pending(connection, m_queue) < 0)
            break;
    }
    qCWarning(lcPlatform) << "the toplevel list lost the Wayland connection";
}

void WaylandToplevels::added(zwlr_foreign_toplevel_handle_v1* handle)
{
    auto toplevel = std::make_unique<Toplevel>();
    toplevel->owner = this;
    toplevel->handle = handle;
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kHandleListener, toplevel.get());
    std::lock_guard lock(m_mutex);
    toplevel->id = m_nextId++;
    m_toplevels.emplace(toplevel->id, std::move(toplevel));
}

void WaylandToplevels::done(Toplevel& toplevel)
{
    {
        std::lock_guard lock(m_mutex);
        if (toplevel.activated != toplevel.pendingActivated)
            qCDebug(lcPlatform).nospace()
                << "window " << toplevel.id << " (" << QString::fromStdString(toplevel.pendingAppId)
                << ") " << (toplevel.pendingActivated ? "activated" : "no longer active");
        toplevel.appId = toplevel.pendingAppId;
        toplevel.activated = toplevel.pendingActivated;
        if (toplevel.activated)
            m_active = toplevel.id;
        else if (m_active == toplevel.id)
            m_active = 0;
    }
    m_changed.notify_all();
}

void WaylandToplevels::closed(Toplevel& toplevel)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_active == toplevel.id)
            m_active = 0;
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel.handle);
        m_toplevels.erase(toplevel.id);
    }
    m_changed.notify_all();
}

std::optional<ForegroundWindow::WindowId> WaylandToplevels::active()
{
    std::lock_guard lock(m_mutex);
    if (m_active == 0)
        return std::nullopt;
    return m_active;
}

bool WaylandToplevels::activate(WindowId window)
{
    if (!m_seat)
        return false;
    std::lock_guard lock(m_mutex);
    const auto found = m_toplevels.find(window);
    if (found == m_toplevels.end())
        return false;
    qCDebug(lcPlatform).nospace() << "asking the compositor to activate window " << window << " ("
                                  << QString::fromStdString(found->second->appId) << ")";
    zwlr_foreign_toplevel_handle_v1_activate(found->second->handle, m_seat);
    return wl_display_flush(m_display->handle()) >= 0;
}

ForegroundWindow::WindowClass WaylandToplevels::windowClass(WindowId window)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_toplevels.find(window);
    if (found == m_toplevels.end())
        return {};
    return {found->second->appId, found->second->appId};
}

bool WaylandToplevels::waitUntilActive(WindowId window, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] {
        return m_active == window || !m_toplevels.contains(window);
    }) && m_active == window;
}

std::vector<ForegroundWindow::WindowId> WaylandToplevels::windows()
{
    std::lock_guard lock(m_mutex);
    std::vector<WindowId> result;
    for (const auto& [id, toplevel] : m_toplevels)
        result.push_back(id);
    return result;
}

std::optional<ForegroundWindow::WindowId>
WaylandToplevels::waitForAppId(const std::string& appId, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    std::optional<WindowId> found;
    m_changed.wait_for(lock, timeout, [&] {
        for (const auto& [id, toplevel] : m_toplevels) {
            if (toplevel->appId == appId) {
                found = id;
                return true;
            }
        }
        return false;
    });
    return found;
}

std::unique_ptr<ForegroundWindow> createForegroundWindow()
{
    auto toplevels = std::make_unique<WaylandToplevels>(Display::shared());
    if (!toplevels->ready())
        qCWarning(lcPlatform).noquote()
            << "no foreground window:" << QString::fromStdString(toplevels->why());
    return toplevels;
}

} // namespace platform::wayland

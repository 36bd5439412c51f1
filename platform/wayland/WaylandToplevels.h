// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ForegroundWindow.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct wl_event_queue;
struct wl_seat;
struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

namespace platform::wayland {

class Display;

// The compositor's toplevel windows as its foreign-toplevel list shows them: which one is
// activated, their app ids, and a way to activate one. The list follows the compositor on a
// thread of its own; a window's id is ours, given when the window appears and never reused.
class WaylandToplevels : public ForegroundWindow
{
public:
    explicit WaylandToplevels(std::shared_ptr<Display> display);
    ~WaylandToplevels() override;

    // False when the compositor offers no toplevel list; why() says why.
    bool ready() const { return m_manager != nullptr; }
    const std::string& why() const { return m_why; }

    std::optional<WindowId> active() override;
    bool activate(WindowId window) override;
    // The app id, as both instance and class name.
    WindowClass windowClass(WindowId window) override;
    bool waitUntilActive(WindowId window, std::chrono::milliseconds timeout) override;
    // The toplevel list names no client: which toplevels are ours it does not tell, and the
    // toolkit's native ids are no ids of this list.
    std::optional<WindowId> ownWindow(std::uint64_t) override { return std::nullopt; }

    // The windows' ids, oldest first.
    std::vector<WindowId> windows();
    // Waits until a window with the app id is listed; its id, none on timeout.
    std::optional<WindowId> waitForAppId(const std::string& appId,
                                         std::chrono::milliseconds timeout);

    // For the protocol's listeners, on the dispatch thread.
    struct Toplevel
    {
        WaylandToplevels* owner = nullptr;
        zwlr_foreign_toplevel_handle_v1* handle = nullptr;
        WindowId id = 0;
        std::string appId;
        std::string pendingAppId;
        bool activated = false;
        bool pendingActivated = false;
    };
    void added(zwlr_foreign_toplevel_handle_v1* handle);
    void done(Toplevel& toplevel);
    void closed(Toplevel& toplevel);

private:
    void run();

    std::shared_ptr<Display> m_display;
    wl_event_queue* m_queue = nullptr;
    wl_seat* m_seat = nullptr;
    zwlr_foreign_toplevel_manager_v1* m_manager = nullptr;
    std::string m_why;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<WindowId, std::unique_ptr<Toplevel>> m_toplevels;
    WindowId m_nextId = 1;
    WindowId m_active = 0;

    int m_wake = -1;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace platform::wayland

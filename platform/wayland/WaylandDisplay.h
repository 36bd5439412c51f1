// SPDX-License-Identifier: MIT
// The program's connection to the Wayland compositor. The protocol clients (clipboard, keys,
// windows) share it, each with an event queue and a registry of its own, so that one never
// dispatches another's events and each may wait on its own thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct wl_display;

namespace platform::wayland {

class Display
{
public:
    // A global object the compositor offers: its interface and the highest version it speaks.
    struct Global
    {
        std::uint32_t name = 0;
        std::string interface;
        std::uint32_t version = 0;
    };

    // Connects to the compositor named by WAYLAND_DISPLAY (or the socket path it holds), and
    // lists what it offers.
    Display();
    // Connects to the compositor at socket (a name in XDG_RUNTIME_DIR or an absolute path).
    explicit Display(const std::string& socket);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // The connection the program's Wayland pieces share, made at the first call and kept for
    // the run. A failed one (see connected) is tried again at the next call.
    static std::shared_ptr<Display> shared();

    bool connected() const { return m_display != nullptr; }
    // Why there is no connection, in words for the log.
    const std::string& why() const { return m_why; }
    wl_display* handle() const { return m_display; }

    // The globals the compositor offered when the connection was made.
    const std::vector<Global>& globals() const { return m_globals; }
    // The highest version of interface the compositor offers, 0 when it offers none.
    std::uint32_t version(std::string_view interface) const;
    bool offers(std::string_view interface, std::uint32_t version = 1) const
    {
        return this->version(interface) >= version;
    }

private:
    void connect(const char* socket);
    void listGlobals();

    wl_display* m_display = nullptr;
    std::string m_why;
    std::vector<Global> m_globals;
};

} // namespace platform::wayland

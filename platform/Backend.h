// SPDX-License-Identifier: MIT
// Which desktop the program talks to, chosen once at start-up: Wayland where the compositor
// offers what the program needs, X11 otherwise. The factories of platform/ (createClipboard,
// createSyntheticKeys, ...) give the chosen backend's services.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class Backend
{
    X11,
    Wayland,
};

// What start-up finds out about the Wayland session.
struct BackendProbe
{
    // WAYLAND_DISPLAY names a compositor.
    bool waylandDisplaySet = false;
    // Empty when the connection to it opened; otherwise why it did not.
    std::string connectionError;
    // The interfaces the compositor offers, with the highest version of each.
    std::vector<std::pair<std::string, unsigned>> offered;
};

struct BackendChoice
{
    Backend backend = Backend::X11;
    // Why, in words for the log.
    std::string why;
};

// The interfaces the Wayland backend cannot work without.
std::vector<std::string> requiredWaylandInterfaces();

// The backend for what the probe found.
BackendChoice chooseBackend(const BackendProbe& probe);

// Probes the session, chooses the backend the factories give from now on and logs which and
// why. Called once, before the first service is created.
BackendChoice selectBackend();

// The backend the factories give: X11 until selectBackend chose otherwise.
Backend currentBackend();

const char* backendName(Backend backend);

} // namespace platform

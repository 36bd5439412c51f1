// SPDX-License-Identifier: MIT
#include "platform/Backend.h"
#include "platform/Clipboard.h"
#include "platform/ForegroundWindow.h"
#include "platform/KeyboardHookHost.h"
#include "platform/Logging.h"
#include "platform/SyntheticKeys.h"
#include "platform/WindowMessageReceiver.h"

#include "platform/wayland/WaylandDisplay.h"
#include "platform/wayland/WaylandFactories.h"
#include "platform/x11/X11Factories.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace platform {
namespace {

std::atomic<Backend> g_backend{Backend::X11};

} // namespace

std::vector<std::string> requiredWaylandInterfaces()
{
    // The clipboard, and the keys that copy and paste.
    return {"zwlr_data_control_manager_v1", "zwp_virtual_keyboard_manager_v1"};
}

BackendChoice chooseBackend(const BackendProbe& probe)
{
    if (!probe.waylandDisplaySet)
        return {Backend::X11, "WAYLAND_DISPLAY is not set"};
    if (!probe.connectionError.empty())
        return {Backend::X11, probe.connectionError};
    std::vector<std::string> missing;
    for (const std::string& interface : requiredWaylandInterfaces()) {
        const bool offered =
            std::any_of(probe.offered.begin(), probe.offered.end(),
                        [&](const auto& global) { return global.first == interface; });
        if (!offered)
            missing.push_back(interface);
    }
    if (!missing.empty()) {
        std::string why = "the Wayland compositor does not offer";
        for (std::size_t i = 0; i < missing.size(); ++i)
            why += (i == 0 ? " " : " nor ") + missing[i];
        return {Backend::X11, why};
    }
    return {Backend::Wayland, "the Wayland compositor offers data control and a virtual keyboard"};
}

BackendChoice selectBackend()
{
    BackendProbe probe;
    const char* socket = std::getenv("WAYLAND_DISPLAY");
    probe.waylandDisplaySet = socket != nullptr && *socket != '\0';
    if (probe.waylandDisplaySet) {
        const std::shared_ptr<wayland::Display> display = wayland::Display::shared();
        if (!display->connected())
            probe.connectionError = display->why();
        else
            for (const wayland::Display::Global& global : display->globals())
                probe.offered.emplace_back(global.interface, global.version);
    }
    const BackendChoice choice = chooseBackend(probe);
    g_backend = choice.backend;
    qCInfo(lcPlatform).noquote() << "desktop backend:" << backendName(choice.backend) << "-"
                                 << QString::fromStdString(choice.why);
    return choice;
}

Backend currentBackend()
{
    return g_backend;
}

const char* backendName(Backend backend)
{
    return backend == Backend::Wayland ? "Wayland" : "X11";
}

// The factories: each gives the chosen backend's service.

std::unique_ptr<Clipboard> createClipboard(Selection selection)
{
    if (currentBackend() == Backend::Wayland)
        return wayland::createClipboard(selection);
    return x11::createClipboard(selection);
}

std::unique_ptr<SyntheticKeys> createSyntheticKeys()
{
    if (currentBackend() == Backend::Wayland)
        return wayland::createSyntheticKeys();
    return x11::createSyntheticKeys();
}

std::unique_ptr<KeyboardHookHost> createKeyboardHookHost()
{
    if (currentBackend() == Backend::Wayland)
        return wayland::createKeyboardHookHost();
    return x11::createKeyboardHookHost();
}

std::unique_ptr<ForegroundWindow> createForegroundWindow()
{
    if (currentBackend() == Backend::Wayland)
        return wayland::createForegroundWindow();
    return x11::createForegroundWindow();
}

std::unique_ptr<WindowMessageReceiver>
createWindowMessageReceiver(QWidget* window, WindowMessageReceiver::Handler handler)
{
    if (currentBackend() == Backend::Wayland)
        return wayland::createWindowMessageReceiver(window, std::move(handler));
    return x11::createWindowMessageReceiver(window, std::move(handler));
}

} // namespace platform

// SPDX-License-Identifier: MIT
#include "platform/HookShim.h"

#include "platform/SharedRecord.h"
#include "platform/VirtualKeys.h"
#include "platform/x11/WindowMessageAtom.h"
#include "platform/x11/XErrorTrap.h"

#include <X11/Xlib.h>

#include <memory>
#include <mutex>

namespace platform::hookshim {
namespace {

thread_local const KeyState* t_keyState = nullptr;

// Every thread that posts has a connection of its own, closed when the thread ends.
struct PostConnection
{
    x11::DisplayHandle display = x11::DisplayHandle::open();
    Atom type = display ? XInternAtom(display.get(), x11::kWindowMessageAtom, False) : None;
};

PostConnection& postConnection()
{
    thread_local PostConnection connection;
    return connection;
}

struct Local
{
    std::uint32_t window = 0;
    LocalDelivery deliver;
};

std::mutex g_localMutex;
std::shared_ptr<const Local> g_local;

std::shared_ptr<const Local> local()
{
    std::lock_guard lock(g_localMutex);
    return g_local;
}

} // namespace

void setLocalDelivery(std::uint32_t window, LocalDelivery deliver)
{
    auto entry =
        deliver ? std::make_shared<const Local>(Local{window, std::move(deliver)}) : nullptr;
    std::lock_guard lock(g_localMutex);
    g_local = std::move(entry);
}

void postMessage(std::uint32_t window, unsigned message, std::uintptr_t wParam,
                 std::intptr_t lParam)
{
    if (const auto entry = local(); entry && entry->window == window && window != 0) {
        entry->deliver(message, wParam, lParam);
        return;
    }
    PostConnection& connection = postConnection();
    if (!connection.display || window == 0)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = connection.type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(message);
    event.xclient.data.l[1] = static_cast<long>(wParam);
    event.xclient.data.l[2] = static_cast<long>(lParam);
    // Asynchronous: a window that has gone costs an error that the handler drops.
    XSendEvent(connection.display.get(), window, False, NoEventMask, &event);
    XFlush(connection.display.get());
}

short asyncKeyState(int virtualKey)
{
    if (!t_keyState || virtualKey < 0 || virtualKey > 255)
        return 0;
    return t_keyState->down[static_cast<std::size_t>(virtualKey)] ? vk::kKeyDown : 0;
}

bool readRecord(const char* name, void* out, std::size_t size)
{
    return SharedRecord::read(name, out, size);
}

long callNextHook(std::uint32_t, int, std::uintptr_t, std::intptr_t)
{
    // Each installation has its own RECORD context; nothing stands behind a procedure.
    return 0;
}

void setThreadKeyState(const KeyState* state)
{
    t_keyState = state;
}

} // namespace platform::hookshim

// SPDX-License-Identifier: MIT
#include "platform/x11/XErrorTrap.h"

#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace platform::x11 {
namespace {
thread_local XErrorTrap* t_trap = nullptr;
}

int handleError(Display* display, XErrorEvent* event)
{
    for (XErrorTrap* trap = t_trap; trap; trap = trap->m_outer) {
        if (trap->m_display == display) {
            if (trap->m_code == 0)
                trap->m_code = event->error_code;
            return 0;
        }
    }
    // An error nobody waits for (an asynchronous request to a window that has gone):
    // dropped. Stale windows are normal on a desktop, and no error may end the program.
    return 0;
}

// The X server has gone: the session is ending. Our connections live on several threads;
// leaving at once keeps them from tearing down shared state under each other, as Xlib's own
// exit() from whichever thread noticed first would.
int handleIOError(Display*)
{
    static const char message[] = "scrivlet: the X server has gone; quitting\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(1);
}

void installErrorHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads();
        XSetErrorHandler(handleError);
        XSetIOErrorHandler(handleIOError);
    });
}

XErrorTrap::XErrorTrap(Display* display) : m_display(display), m_outer(t_trap)
{
    t_trap = this;
}

XErrorTrap::~XErrorTrap()
{
    XSync(m_display, False);
    t_trap = m_outer;
}

int XErrorTrap::error()
{
    XSync(m_display, False);
    return m_code;
}

DisplayHandle DisplayHandle::open()
{
    installErrorHandler();
    return DisplayHandle(XOpenDisplay(nullptr));
}

} // namespace platform::x11

// SPDX-License-Identifier: MIT
// The active window as the window manager publishes it (EWMH _NET_ACTIVE_WINDOW), on a
// connection of its own.
#include "platform/ForegroundWindow.h"
#include "platform/Logging.h"

#include "platform/x11/X11Factories.h"
#include "platform/x11/XErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

class X11ForegroundWindow : public ForegroundWindow
{
public:
    X11ForegroundWindow() : m_display(x11::DisplayHandle::open())
    {
        if (!m_display) {
            qCWarning(lcPlatform) << "cannot open the display for the foreground window";
            return;
        }
        m_root = DefaultRootWindow(m_display.get());
        m_activeAtom = XInternAtom(m_display.get(), "_NET_ACTIVE_WINDOW", False);
        // Changes of the active window wake a wait.
        XSelectInput(m_display.get(), m_root, PropertyChangeMask);
        XSync(m_display.get(), False);
    }

    std::optional<WindowId> active() override
    {
        if (!m_display)
            return std::nullopt;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display.get(), m_root, m_activeAtom, 0, 1, False, XA_WINDOW, &type,
                               &format, &count, &after, &data) != Success)
            return std::nullopt;
        x11::XPtr<unsigned char> owned(data);
        if (!data || count == 0 || format != 32)
            return std::nullopt;
        const Window window = *reinterpret_cast<const Window*>(data);
        if (window == None)
            return std::nullopt;
        return static_cast<WindowId>(window);
    }

    WindowClass windowClass(WindowId window) override
    {
        WindowClass result;
        if (!m_display || window == 0)
            return result;
        x11::XErrorTrap trap(m_display.get());
        XClassHint hint{};
        if (XGetClassHint(m_display.get(), static_cast<Window>(window), &hint)) {
            x11::XPtr<char> instance(hint.res_name);
            x11::XPtr<char> name(hint.res_class);
            result.instance = hint.res_name ? hint.res_name : "";
            result.name = hint.res_class ? hint.res_class : "";
        }
        return result;
    }

    bool activate(WindowId window) override
    {
        if (!m_display)
            return false;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = static_cast<Window>(window);
        event.xclient.message_type = m_activeAtom;
        event.xclient.format = 32;
        // Source 2, a pager: the user's own choice, which window managers do not refuse as
        // focus stealing.
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = CurrentTime;
        event.xclient.data.l[2] = 0;
        x11::XErrorTrap trap(m_display.get());
        XSendEvent(m_display.get(), m_root, False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        return trap.error() == 0;
    }

    bool waitUntilActive(WindowId window, std::chrono::milliseconds timeout) override
    {
        if (!m_display)
            return false;
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            if (active() == window && focusWithin(static_cast<Window>(window)))
                return true;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            // Woken by a property change of the root window; focus changes of other
            // clients send us nothing, so look again every few ms as well.
            pollfd fd{ConnectionNumber(m_display.get()), POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 5)));
            while (XPending(m_display.get()) > 0) {
                XEvent event;
                XNextEvent(m_display.get(), &event);
            }
        }
    }

private:
    // True when the keyboard focus is on window or inside it.
    bool focusWithin(Window window)
    {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(m_display.get(), &focus, &revert);
        x11::XErrorTrap trap(m_display.get());
        while (focus != None && focus != PointerRoot && focus != m_root) {
            if (focus == window)
                return true;
            Window root = None;
            Window parent = None;
            Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(m_display.get(), focus, &root, &parent, &children, &count))
                return false;
            x11::XPtr<Window> owned(children);
            focus = parent;
        }
        return false;
    }

    x11::DisplayHandle m_display;
    Window m_root = None;
    Atom m_activeAtom = None;
};

} // namespace

std::unique_ptr<ForegroundWindow> x11::createForegroundWindow()
{
    return std::make_unique<X11ForegroundWindow>();
}

} // namespace platform

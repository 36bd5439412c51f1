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

#include <unordered_map>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// Windows whose class is remembered; beyond this many the memory starts over.
constexpr std::size_t kKnownWindows = 256;
// What this connection is told of a window it reads or waits for: its end and class changes
// for the class memory, the focus entering it for a wait. One mask for both, since each
// selection replaces the last one made on the window.
constexpr long kWindowEvents = StructureNotifyMask | PropertyChangeMask | FocusChangeMask;
// A wait looks again this often even when told of nothing, as a safety net.
constexpr int kRecheckMs = 50;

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

    // Read once per window: a window keeps its class, and the memory of it is dropped when
    // the window is destroyed or its WM_CLASS changes. Those notices come on this connection
    // before the reply of any later round trip (active() is one), so a window id that was
    // destroyed and given out again is never taken for the old window.
    WindowClass windowClass(WindowId window) override
    {
        WindowClass result;
        if (!m_display || window == 0)
            return result;
        forgetChangedWindows();
        if (const auto known = m_classes.find(window); known != m_classes.end())
            return known->second;
        Display* display = m_display.get();
        const auto id = static_cast<Window>(window);
        x11::XErrorTrap trap(display);
        // Told of changes before the class is read: none after the read goes unseen.
        if (id != m_root)
            XSelectInput(display, id, kWindowEvents);
        XClassHint hint{};
        if (XGetClassHint(display, id, &hint)) {
            x11::XPtr<char> instance(hint.res_name);
            x11::XPtr<char> name(hint.res_class);
            result.instance = hint.res_name ? hint.res_name : "";
            result.name = hint.res_class ? hint.res_class : "";
        }
        // A window that is gone, or any other error: not remembered.
        if (trap.error() != 0 || id == m_root)
            return result;
        if (m_classes.size() >= kKnownWindows)
            m_classes.clear();
        m_classes.emplace(window, result);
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
        // Sent without a round trip: the request to the root window cannot fail for a window
        // that has gone (the window manager ignores it), and the wait for the focus that
        // follows is where a window that went shows.
        XSendEvent(m_display.get(), m_root, False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(m_display.get());
        return true;
    }

    // Synthesised keys go to the window that holds the input focus, so that is what is
    // waited for: the focus inside window. _NET_ACTIVE_WINDOW is not waited for as well: the
    // window manager publishes it only after the focus has moved, a step later.
    bool waitUntilActive(WindowId window, std::chrono::milliseconds timeout) override
    {
        if (!m_display || window == 0)
            return false;
        Display* display = m_display.get();
        const auto id = static_cast<Window>(window);
        const auto deadline = Clock::now() + timeout;
        // Told of the focus entering the window (or any window inside it) before the focus is
        // first looked at: no move after that look goes unseen. A window whose class is
        // remembered is told of already, and is known to be there until its DestroyNotify.
        if (forgetChangedWindows(id))
            return false;
        if (!m_classes.count(window)) {
            x11::XErrorTrap trap(display);
            XSelectInput(display, id, kWindowEvents);
            if (trap.error() != 0)
                return false;
        }
        for (;;) {
            if (forgetChangedWindows(id))
                return false;
            if (focusWithin(id))
                return true;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            // Notices that came in with the last reply are already read off the connection.
            if (XQLength(display) > 0)
                continue;
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), kRecheckMs)));
        }
    }

private:
    // Handles the notices queued so far: windows destroyed or given another class are
    // forgotten. Reads only what has arrived; no round trip. True when `watched` was
    // destroyed.
    bool forgetChangedWindows(Window watched = None)
    {
        Display* display = m_display.get();
        bool gone = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == DestroyNotify) {
                m_classes.erase(event.xdestroywindow.window);
                gone = gone || (watched != None && event.xdestroywindow.window == watched);
            } else if (event.type == PropertyNotify && event.xproperty.atom == XA_WM_CLASS) {
                m_classes.erase(event.xproperty.window);
            }
        }
        return gone;
    }

    // True when the keyboard focus is on window or inside it.
    bool focusWithin(Window window)
    {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(m_display.get(), &focus, &revert);
        // A window on the way that has gone fails XQueryTree, which ends the walk; its error
        // is dropped by the connection's handler.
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
    std::unordered_map<WindowId, WindowClass> m_classes;
};

} // namespace

std::unique_ptr<ForegroundWindow> x11::createForegroundWindow()
{
    return std::make_unique<X11ForegroundWindow>();
}

} // namespace platform

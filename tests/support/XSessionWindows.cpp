// SPDX-License-Identifier: MIT
// The session's windows as the harness finds them: by class, title and type, in the tray,
// with their geometry, their pixels and the selection they offer.
#include "tests/support/XSession.h"
#include "tests/support/XSessionX11.h"

#include <algorithm>
#include <cstdlib>
#include <poll.h>
#include <thread>

using namespace std::chrono_literals;

namespace testsupport {

using namespace xsession;

// Walks the whole tree from the root in depth-first pre-order, covering frames, clients and
// embedded icons. It keeps each window whose WM_CLASS instance or class equals wmClass exactly.
// Errors from windows destroyed during the walk are swallowed by the guard.
std::vector<XWindow> XSession::windowsOfClass(const std::string& wmClass) const
{
    Display* d = m_x->display;
    ScopedIgnoreErrors guard(d);
    std::vector<Window> all;
    collectTree(d, DefaultRootWindow(d), all);
    std::vector<XWindow> found;
    for (Window window : all) {
        const auto [name, cls] = classOf(d, window);
        if (name == wmClass || cls == wmClass)
            found.push_back(window);
    }
    return found;
}

// Takes the first match in tree order, mapped or not.
std::optional<XWindow> XSession::findWindow(const std::string& wmClass,
                                            const std::string& title) const
{
    for (XWindow window : windowsOfClass(wmClass)) {
        if (this->title(window) == title)
            return window;
    }
    return std::nullopt;
}

std::optional<XWindow> XSession::findViewableWindow(const std::string& wmClass,
                                                    const std::string& title) const
{
    for (XWindow window : windowsOfClass(wmClass)) {
        if (viewable(window) && this->title(window) == title)
            return window;
    }
    return std::nullopt;
}

// The title is tested before the window type, and the type list must include the dialog type; a
// viewable window of the right title but another type is passed over.
std::optional<XWindow> XSession::findDialog(const std::string& wmClass,
                                            const std::string& title) const
{
    for (XWindow window : windowsOfClass(wmClass)) {
        if (!viewable(window) || this->title(window) != title)
            continue;
        const auto types = windowTypes(window);
        if (std::find(types.begin(), types.end(), "_NET_WM_WINDOW_TYPE_DIALOG") != types.end())
            return window;
    }
    return std::nullopt;
}

// The tray icon shares the program's class, so it is excluded by identity; an empty optional never
// equals a window. Unmapped windows, managed windows and splash windows are skipped too, and the
// first override-redirect window left is taken as the menu.
std::optional<XWindow> XSession::findPopupMenu(const std::string& wmClass) const
{
    const std::optional<XWindow> tray = trayIconOf(wmClass);
    for (XWindow window : windowsOfClass(wmClass)) {
        if (window == tray || !viewable(window) || !overrideRedirect(window))
            continue;
        const auto types = windowTypes(window);
        if (std::find(types.begin(), types.end(), "_NET_WM_WINDOW_TYPE_SPLASH") == types.end())
            return window;
    }
    return std::nullopt;
}

// Reads at most 32 atoms of the property. An unset property gives an empty list, and atoms the
// server cannot name are skipped.
std::vector<std::string> XSession::windowTypes(XWindow window) const
{
    Display* d = m_x->display;
    ScopedIgnoreErrors guard(d);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<std::string> names;
    if (XGetWindowProperty(d, window, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), 0, 32, False,
                           XA_ATOM, &type, &format, &count, &after, &data) != Success ||
        !data)
        return names;
    // Xlib returns format-32 property data as an array of long, the same type as Atom, so each
    // element is one atom.
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
        if (char* name = XGetAtomName(d, atoms[i])) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    XFree(data);
    return names;
}

bool XSession::overrideRedirect(XWindow window) const
{
    Display* d = m_x->display;
    ScopedIgnoreErrors guard(d);
    XWindowAttributes attributes{};
    return XGetWindowAttributes(d, window, &attributes) && attributes.override_redirect;
}

// Climbs each candidate's ancestors below the root, looking for one whose WM_CLASS instance is
// "tint2"; only a viewable window counts. The guard sits inside the loop because windows may
// disappear between candidates.
std::optional<XWindow> XSession::trayIconOf(const std::string& wmClass) const
{
    Display* d = m_x->display;
    for (XWindow window : windowsOfClass(wmClass)) {
        ScopedIgnoreErrors guard(d);
        for (auto parent = parentOf(d, window); parent; parent = parentOf(d, *parent)) {
            if (classOf(d, *parent).first == "tint2" && viewable(window))
                return window;
        }
    }
    return std::nullopt;
}

// Width and height come from the attributes and exclude the border. The position translates the
// window's own origin to root coordinates, so a client at (4,20) inside a frame at (100,50) gives
// (104,70).
std::optional<WindowGeometry> XSession::geometry(XWindow window) const
{
    Display* d = m_x->display;
    ScopedIgnoreErrors guard(d);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(d, window, &attributes))
        return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return std::nullopt;
    return WindowGeometry{x, y, attributes.width, attributes.height};
}

bool XSession::viewable(XWindow window) const
{
    Display* d = m_x->display;
    ScopedIgnoreErrors guard(d);
    XWindowAttributes attributes{};
    return XGetWindowAttributes(d, window, &attributes) && attributes.map_state == IsViewable;
}

// Prefers _NET_WM_NAME and falls back to WM_NAME; a window with neither gives an empty string. For
// 8-bit text, nitems is the byte count.
std::string XSession::title(XWindow window) const
{
    Display* d = m_x->display;
    ScopedIgnoreErrors guard(d);
    XTextProperty property{};
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    if (!XGetTextProperty(d, window, &property, netName) || !property.value) {
        if (!XGetWMName(d, window, &property) || !property.value)
            return {};
    }
    std::string text(reinterpret_cast<char*>(property.value), property.nitems);
    XFree(property.value);
    return text;
}

std::optional<XWindow> XSession::activeWindow() const
{
    Display* d = m_x->display;
    ScopedIgnoreErrors guard(d);
    return windowProperty(d, DefaultRootWindow(d), "_NET_ACTIVE_WINDOW");
}

// None and PointerRoot name no particular window, so both give nullopt.
std::optional<XWindow> XSession::focusWindow() const
{
    Display* d = m_x->display;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    if (focus == None || focus == PointerRoot)
        return std::nullopt;
    return focus;
}

// Captures the screen area the window covers, so anything stacked above it shows in the result. A
// box reaching outside the screen makes XGetImage fail and the result empty. Values are row-major:
// pixel (x, y) is at index y*width + x, masked to the low 24 bits.
std::vector<unsigned> XSession::pixels(XWindow window) const
{
    const auto box = geometry(window);
    if (!box)
        return {};
    Display* d = m_x->display;
    ScopedIgnoreErrors guard(d);
    // Read from the root window: an embedded icon may paint through its parent.
    XImage* image =
        XGetImage(d, DefaultRootWindow(d), box->x, box->y, static_cast<unsigned>(box->width),
                  static_cast<unsigned>(box->height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<unsigned> result;
    result.reserve(static_cast<std::size_t>(box->width * box->height));
    for (int y = 0; y < box->height; ++y)
        for (int x = 0; x < box->width; ++x)
            result.push_back(static_cast<unsigned>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return result;
}

// Runs the capture under the session environment so it reads this display, and waits up to 20 s
// for a 0 exit status.
bool XSession::screenshot(const std::string& path) const
{
    Process::Options options;
    options.argv = {"import", "-window", "root", path};
    options.environment = environment();
    options.logFile = m_root.file("logs/tools.log");
    auto process = Process::start(options);
    if (!process)
        return false;
    const auto code = process->waitForExit(20s);
    return code && *code == 0;
}

// Asks the CLIPBOARD owner to convert its content to UTF8_STRING into a property on a throwaway
// window, then polls every 5 ms for up to 3 s for the reply. A reply with property None means no
// owner or a refused conversion, giving nullopt, as does no reply at all.
std::optional<std::string> XSession::clipboardText() const
{
    Display* d = m_x->display;
    // The window is never mapped; SelectionNotify reaches the requestor whatever its event mask.
    const Window window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom property = XInternAtom(d, "SCRIVLET_TEST_PASTE", False);
    XConvertSelection(d, clipboard, utf8, property, window, CurrentTime);
    XFlush(d);
    std::optional<std::string> text;
    const auto deadline = std::chrono::steady_clock::now() + 3s;
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        XEvent event;
        if (XCheckTypedWindowEvent(d, window, SelectionNotify, &event)) {
            answered = true;
            if (event.xselection.property == None)
                break;
            Atom type = 0;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            // The delete flag removes the property from the window as it is read.
            if (XGetWindowProperty(d, window, property, 0, 1 << 24, True, AnyPropertyType, &type,
                                   &format, &count, &after, &data) == Success &&
                data) {
                text = std::string(reinterpret_cast<char*>(data), count);
                XFree(data);
            }
        } else {
            std::this_thread::sleep_for(5ms);
        }
    }
    // The throwaway window is destroyed on every path, including a timeout, and the flush sends
    // that request at once.
    XDestroyWindow(d, window);
    XFlush(d);
    return text;
}

} // namespace testsupport

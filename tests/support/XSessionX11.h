// SPDX-License-Identifier: MIT
// The harness's own X connection and the small Xlib helpers its parts share; only the
// XSession sources include this.
#pragma once

#include "tests/support/XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The harness's own connection to the server, closed with the session.
struct XSession::XConnection
{
    // Null until startServer connects; the destructor closes the display only when one was opened.
    Display* display = nullptr;
    ~XConnection()
    {
        if (display)
            XCloseDisplay(display);
    }
};

namespace xsession {

// Returning instead of leaving the default handler in place keeps an X error from ending the test
// process.
inline int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// Windows vanish while the harness walks the tree; their errors mean nothing here.
struct ScopedIgnoreErrors
{
    // The first XSync makes errors from earlier requests reach the previous handler. The one in
    // the destructor makes errors from requests made in this scope arrive while the ignoring
    // handler is still installed, before the previous one is restored.
    explicit ScopedIgnoreErrors(Display* d) : display(d)
    {
        XSync(display, False);
        previous = XSetErrorHandler(ignoreErrors);
    }
    ~ScopedIgnoreErrors()
    {
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    Display* display;
    int (*previous)(Display*, XErrorEvent*);
};

template <typename T> struct XFreeDeleter
{
    void operator()(T* p) const
    {
        if (p)
            XFree(p);
    }
};

// Returns the instance and class names; both are empty when the window has no WM_CLASS or the
// query fails.
inline std::pair<std::string, std::string> classOf(Display* display, Window window)
{
    XClassHint hint{};
    if (!XGetClassHint(display, window, &hint))
        return {};
    std::pair<std::string, std::string> result(hint.res_name ? hint.res_name : "",
                                               hint.res_class ? hint.res_class : "");
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return result;
}

inline std::vector<Window> childrenOf(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return {};
    std::vector<Window> result(children, children + count);
    if (children)
        XFree(children);
    return result;
}

// Gives nullopt both on failure and for a top-level window whose parent is the root, so a climb
// through parents stops just below the root.
inline std::optional<Window> parentOf(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return std::nullopt;
    if (children)
        XFree(children);
    if (!parent || parent == root)
        return std::nullopt;
    return parent;
}

// Recursive depth-first walk; the recursion is as deep as the window tree.
inline void collectTree(Display* display, Window window, std::vector<Window>& all)
{
    all.push_back(window);
    for (Window child : childrenOf(display, window))
        collectTree(display, child, all);
}

// Accepts only a single 32-bit window value. A different count or format, or a zero window, gives
// nullopt, and owner frees the data on each of those returns.
inline std::optional<Window> windowProperty(Display* display, Window window, const char* name)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom atom = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, window, atom, 0, 1, False, XA_WINDOW, &type, &format, &count,
                           &after, &data) != Success ||
        !data)
        return std::nullopt;
    std::unique_ptr<unsigned char, XFreeDeleter<unsigned char>> owner(data);
    if (count != 1 || format != 32)
        return std::nullopt;
    const Window value = *reinterpret_cast<Window*>(data);
    return value ? std::optional<Window>(value) : std::nullopt;
}

} // namespace xsession
} // namespace testsupport

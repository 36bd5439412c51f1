// SPDX-License-Identifier: MIT
#include "tests/support/XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace testsupport {

// The harness's own connection to the server, closed with the session.
struct XSession::XConnection
{
    Display* display = nullptr;
    ~XConnection()
    {
        if (display)
            XCloseDisplay(display);
    }
};

namespace {

int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

// Windows vanish while the harness walks the tree; their errors mean nothing here.
struct ScopedIgnoreErrors
{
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

std::pair<std::string, std::string> classOf(Display* display, Window window)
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

std::vector<Window> childrenOf(Display* display, Window window)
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

std::optional<Window> parentOf(Display* display, Window window)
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

void collectTree(Display* display, Window window, std::vector<Window>& all)
{
    all.push_back(window);
    for (Window child : childrenOf(display, window))
        collectTree(display, child, all);
}

std::optional<Window> windowProperty(Display* display, Window window, const char* name)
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

std::string envOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

} // namespace

XSession::XSession(Tray tray) : m_x(std::make_unique<XConnection>())
{
    for (const char* dir :
         {"home", "work", "runtime", "home/.config", "home/.local/share", "home/.cache", "logs"})
        fs::create_directories(m_root.file(dir));
    fs::permissions(m_root.file("runtime"), fs::perms::owner_all);
    m_ready = startServer() && startWindowManager() && (tray == Tray::Absent || startTray());
}

XSession::~XSession()
{
    m_tray.reset();
    m_windowManager.reset();
    m_x.reset();
    m_server.reset();
}

Environment XSession::environment() const
{
    Environment environment = currentEnvironment();
    environment["DISPLAY"] = m_display;
    environment["HOME"] = home();
    environment["XDG_CONFIG_HOME"] = home() + "/.config";
    environment["XDG_DATA_HOME"] = home() + "/.local/share";
    environment["XDG_CACHE_HOME"] = home() + "/.cache";
    environment["XDG_RUNTIME_DIR"] = m_root.file("runtime");
    environment.erase("WAYLAND_DISPLAY");
    environment.erase("DBUS_SESSION_BUS_ADDRESS");
    environment.erase("QT_QPA_PLATFORM");
    environment.erase("SESSION_MANAGER");
    environment["NO_AT_BRIDGE"] = "1";
    return environment;
}

bool XSession::startServer()
{
    int fds[2];
    if (::pipe(fds) != 0) {
        m_why = "cannot create a pipe for Xvfb";
        return false;
    }
    Process::Options options;
    options.argv = {"Xvfb",    "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
                    "-screen", "0",          "1280x800x24",          "-noreset"};
    options.environment = currentEnvironment();
    options.logFile = m_root.file("logs/xvfb.log");
    options.inheritFds = {fds[1]};
    m_server = Process::start(options);
    ::close(fds[1]);
    if (!m_server) {
        ::close(fds[0]);
        m_why = "cannot start Xvfb";
        return false;
    }
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (::poll(&wait, 1, 200) > 0) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
    }
    ::close(fds[0]);
    if (number.empty()) {
        m_why = "Xvfb did not tell its display: " + m_server->log();
        return false;
    }
    m_display = ":" + number;
    m_x->display = XOpenDisplay(m_display.c_str());
    if (!m_x->display) {
        m_why = "cannot connect to " + m_display;
        return false;
    }
    return true;
}

bool XSession::startWindowManager()
{
    Display* d = m_x->display;
    m_windowManager = launch({"openbox", "--sm-disable"}, "openbox");
    const bool up = waitUntil([&] {
        return windowProperty(d, DefaultRootWindow(d), "_NET_SUPPORTING_WM_CHECK").has_value();
    });
    if (!up)
        m_why = "the window manager did not start";
    return up;
}

bool XSession::startTray()
{
    const std::string config = m_root.file("tint2rc");
    std::ofstream(config) << "panel_items = S\n"
                             "panel_position = bottom right horizontal\n"
                             "panel_size = 200 32\n"
                             "panel_padding = 2 2 2\n"
                             "systray_padding = 2 2 4\n"
                             "systray_icon_size = 24\n";
    m_tray = launch({"tint2", "-c", config}, "tint2");
    Display* d = m_x->display;
    const Atom selection = XInternAtom(d, "_NET_SYSTEM_TRAY_S0", False);
    const bool up = waitUntil([&] { return XGetSelectionOwner(d, selection) != None; });
    if (!up)
        m_why = "the tray host did not start";
    return up;
}

std::unique_ptr<Process> XSession::launch(const std::vector<std::string>& argv,
                                          const std::string& logName, const Environment& extra,
                                          const std::string& workingDirectory)
{
    Process::Options options;
    options.argv = argv;
    options.environment = environment();
    for (const auto& [key, value] : extra)
        options.environment[key] = value;
    options.workingDirectory = workingDirectory.empty() ? workDir() : workingDirectory;
    options.logFile = m_root.file("logs/" + logName + ".log");
    return Process::start(options);
}

std::unique_ptr<Process> XSession::launchQuiller(const Environment& extra,
                                                 const std::vector<std::string>& wrapper)
{
    const std::string bin = envOr("SCRIVLET_BIN_DIR", ".");
    std::error_code ec;
    fs::copy_file(bin + "/qxhlp.html", workDir() + "/qxhlp.html", fs::copy_options::skip_existing,
                  ec);
    Environment environment = extra;
    if (!environment.count("QT_LOGGING_RULES"))
        environment["QT_LOGGING_RULES"] = "scrivlet.*=true";
    std::vector<std::string> argv = wrapper;
    argv.push_back(bin + "/Quiller");
    return launch(argv, "quiller", environment);
}

std::string XSession::preferencesFile() const
{
    return home() + "/.config/Scrivlet/Scrivlet.conf";
}

bool XSession::waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(25ms);
    }
    return true;
}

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

bool XSession::run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout)
{
    auto process = launch(argv, "tools");
    if (!process)
        return false;
    const std::optional<int> code = process->waitForExit(timeout);
    return code && *code == 0;
}

bool XSession::click(int x, int y, int button)
{
    return run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click",
                std::to_string(button)},
               5s);
}

bool XSession::key(const std::string& keys)
{
    return run({"xdotool", "key", "--clearmodifiers", keys}, 5s);
}

bool XSession::type(const std::string& text)
{
    return run({"xdotool", "type", "--delay", "20", "--", text}, 30s);
}

bool XSession::activate(XWindow window)
{
    return run({"xdotool", "windowactivate", "--sync", std::to_string(window)}, 5s);
}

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

std::optional<std::string> XSession::clipboardText() const
{
    Display* d = m_x->display;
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
    XDestroyWindow(d, window);
    XFlush(d);
    return text;
}

} // namespace testsupport

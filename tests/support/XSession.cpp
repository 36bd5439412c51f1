// SPDX-License-Identifier: MIT
// The session's life (server, window manager, tray host, programs) and its input.
#include "tests/support/XSession.h"
#include "tests/support/XSessionX11.h"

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

using namespace xsession;

namespace {

// Returns the variable's value only when it is set and non-empty, so a variable set to an empty
// string falls back just as an unset one does.
std::string envOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

} // namespace

// Lays out the private tree first, then starts the server, the window manager and the tray host in
// that order. The && chain stops at the first step that fails, so m_why holds that step's reason.
// A failed start never throws, so callers must check ready() before using the session.
XSession::XSession(Tray tray) : m_x(std::make_unique<XConnection>())
{
    for (const char* dir :
         {"home", "work", "runtime", "home/.config", "home/.local/share", "home/.cache", "logs"})
        fs::create_directories(m_root.file(dir));
    // XDG_RUNTIME_DIR must be accessible to its owner only, so the directory is narrowed to owner
    // permissions before any program sees it.
    fs::permissions(m_root.file("runtime"), fs::perms::owner_all);
    m_ready = startServer() && startWindowManager() && (tray == Tray::Absent || startTray());
}

// Releases in the reverse of start order: the tray host and window manager first, then the
// harness's own connection, and the Xvfb process last, so the server outlives every client the
// harness holds.
XSession::~XSession()
{
    m_tray.reset();
    m_windowManager.reset();
    m_x.reset();
    m_server.reset();
}

// Starts from the harness's own environment and points DISPLAY, HOME and the XDG directories into
// this tree. It also drops variables that could lead a program to the outer desktop: a Wayland
// display, a session bus, a forced Qt platform, or a session manager.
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

// With -displayfd, Xvfb chooses a free display number itself and writes it, ended by a newline, to
// the given descriptor. The harness reads it back instead of guessing a number that might be
// taken.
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
    // Only the write end is inherited. The parent closes its own copy right after the start, so if
    // Xvfb dies, the read end reports end of file instead of waiting for a writer that still
    // exists.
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
    // Polls in 200 ms steps for at most 20 s and appends one byte per read. A newline, end of file
    // or read error ends the loop. For example, "1\n" gives number "1" and so display ":1".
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
    // Nothing read means no display, and the server's log goes into m_why to show why.
    if (number.empty()) {
        m_why = "Xvfb did not tell its display: " + m_server->log();
        return false;
    }
    m_display = ":" + number;
    // The harness's own connection, used for all the window queries and for clipboard reads.
    m_x->display = XOpenDisplay(m_display.c_str());
    if (!m_x->display) {
        m_why = "cannot connect to " + m_display;
        return false;
    }
    return true;
}

// An EWMH window manager sets _NET_SUPPORTING_WM_CHECK on the root window, so its presence is
// taken as the manager being ready. The wait uses waitUntil's default timeout.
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

// Writes a panel config that holds only the system tray item. The host counts as up once some
// client owns _NET_SYSTEM_TRAY_S0, the selection through which tray icons find a host on screen 0.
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

// Values in extra override the session environment key by key, and an empty workingDirectory means
// workDir(). Launches given the same logName share one log path; every run() uses "tools".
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

// skip_existing keeps an earlier copy of the help page, and the error_code swallows a failed copy,
// so the launch goes on without it. A caller's own QT_LOGGING_RULES is kept. Given wrapper {"a",
// "b"}, argv becomes {"a", "b", <bin>/Quiller}.
std::unique_ptr<Process> XSession::launchQuiller(const Environment& extra,
                                                 const std::vector<std::string>& wrapper)
{
    // An unset or empty variable means the binaries are looked for in the current directory.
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

// The predicate is checked before the deadline, so it runs at least once and a predicate that
// already holds returns true even with a zero timeout. Between checks the thread sleeps 25 ms.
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

// True only when the tool started and exited with status 0 within the timeout; a timeout yields no
// exit code and so false.
bool XSession::run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout)
{
    auto process = launch(argv, "tools");
    if (!process)
        return false;
    const std::optional<int> code = process->waitForExit(timeout);
    return code && *code == 0;
}

// Moves the pointer to absolute root coordinates, then presses and releases the given button
// there.
bool XSession::click(int x, int y, int button)
{
    return run({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click",
                std::to_string(button)},
               5s);
}

// --clearmodifiers keeps modifiers the harness may still have down from changing the keystroke.
bool XSession::key(const std::string& keys)
{
    return run({"xdotool", "key", "--clearmodifiers", keys}, 5s);
}

bool XSession::type(const std::string& text)
{
    // Each character takes 20 ms, so 500 characters need about 10 s, hence the longer timeout. The
    // "--" makes text that starts with "-" be typed rather than read as an option.
    return run({"xdotool", "type", "--delay", "20", "--", text}, 30s);
}

bool XSession::activate(XWindow window)
{
    // --sync makes xdotool wait until the window is really active before it returns.
    return run({"xdotool", "windowactivate", "--sync", std::to_string(window)}, 5s);
}

} // namespace testsupport

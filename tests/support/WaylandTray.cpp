// SPDX-License-Identifier: MIT
// The session bus and swaybar for the Wayland tray tests.
#include "tests/support/WaylandTray.h"
#include "tests/support/WaylandSession.h"

#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace testsupport {
namespace {

// Splits a registered item string at its first slash into bus name and object path, the path
// keeping its slash: ":1.42/org/x/Item" gives (":1.42", "/org/x/Item"). Without a slash the whole
// string is the name and the path is "/StatusNotifierItem".
std::pair<std::string, std::string> splitItem(const std::string& item)
{
    const auto slash = item.find('/');
    if (slash == std::string::npos)
        return {item, "/StatusNotifierItem"};
    return {item.substr(0, slash), item.substr(slash)};
}

} // namespace

// Each failing step sets m_why and returns early, leaving m_ready false. The steps must run in
// order: bus, then bar wrapper, then config and reload, then the wait for the watcher.
WaylandTray::WaylandTray(WaylandSession& session) : m_session(session)
{
    if (!session.ready()) {
        m_why = session.why();
        return;
    }
    // m_address has to be set before the first call(), because call() passes it to gdbus through
    // environment().
    m_address = "unix:path=" + session.runtimeDir() + "/bus";
    m_bus = session.launch(
        {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + m_address}, "dbus");
    // The socket file alone is not enough; the bus counts as up only once it answers a GetId call.
    const bool busUp = m_bus && WaylandSession::waitUntil(
                                    [&] {
                                        return fs::exists(session.runtimeDir() + "/bus") &&
                                               call({"--dest", "org.freedesktop.DBus",
                                                     "--object-path", "/org/freedesktop/DBus",
                                                     "--method", "org.freedesktop.DBus.GetId"});
                                    },
                                    10s);
    if (!busUp) {
        m_why = "the session bus did not start (dbus-daemon): " + (m_bus ? m_bus->log() : "");
        return;
    }
    // sway starts swaybar itself, with its own environment: a wrapper hands it the bus.
    const std::string wrapper = session.file("swaybar.sh");
    // sway gives swaybar its own environment, so the wrapper puts the bus address into it and
    // appends the bar's output to its log.
    std::ofstream(wrapper) << "#!/bin/sh\nDBUS_SESSION_BUS_ADDRESS='" << m_address
                           << "' exec swaybar \"$@\" >> '" << session.file("logs/swaybar.log")
                           << "' 2>&1\n";
    // Read and execute for group and others let the session's user run the wrapper even when that
    // user is not the one who wrote it.
    fs::permissions(wrapper, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    // Creates the log empty and hands it over, so swaybar running as the session's user can append
    // to it.
    std::ofstream(session.file("logs/swaybar.log"));
    session.handOver(session.file("logs/swaybar.log"));
    // Appends a bar block to the config; it has no effect until the reload below. "tray_output *"
    // puts the tray on every output.
    std::ofstream(session.file("sway.config"), std::ios::app)
        << "bar {\n  id tray\n  position top\n  height 24\n  swaybar_command " << wrapper
        << "\n  tray_output *\n}\n";
    if (!session.command("reload")) {
        m_why = "sway does not take the bar";
        return;
    }
    // The tray is ready only once some client owns org.kde.StatusNotifierWatcher, which swaybar
    // takes when it hosts the tray. The reply is checked as text for "true".
    m_ready = WaylandSession::waitUntil(
        [&] {
            const auto owner = call(
                {"--dest", "org.freedesktop.DBus", "--object-path", "/org/freedesktop/DBus",
                 "--method", "org.freedesktop.DBus.NameHasOwner", "org.kde.StatusNotifierWatcher"});
            return owner && owner->find("true") != std::string::npos;
        },
        15s);
    if (!m_ready) {
        std::ifstream log(session.file("logs/swaybar.log"));
        m_why = "swaybar did not become the StatusNotifier watcher: " +
                std::string(std::istreambuf_iterator<char>(log), {});
    }
}

WaylandTray::~WaylandTray() = default;

// Only the bus address is given, for programs that must register on this tray's bus.
Environment WaylandTray::environment() const
{
    return {{"DBUS_SESSION_BUS_ADDRESS", m_address}};
}

std::optional<std::string> WaylandTray::call(const std::vector<std::string>& arguments)
{
    // This static counter is shared by all trays and gives each gdbus run its own log name:
    // "gdbus-1", "gdbus-2", and so on.
    static int calls = 0;
    std::vector<std::string> argv{"gdbus", "call", "--session", "--timeout", "5"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    auto process = m_session.launch(argv, "gdbus-" + std::to_string(++calls), environment());
    if (!process)
        return std::nullopt;
    // Waits 10s, longer than gdbus's own 5s timeout. A timeout or a non-zero exit gives nullopt;
    // otherwise the reply is gdbus's logged output.
    const std::optional<int> code = process->waitForExit(10s);
    if (!code || *code != 0)
        return std::nullopt;
    return process->log();
}

std::vector<std::string> WaylandTray::items()
{
    std::vector<std::string> found;
    const auto reply =
        call({"--dest", "org.kde.StatusNotifierWatcher", "--object-path", "/StatusNotifierWatcher",
              "--method", "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierWatcher",
              "RegisteredStatusNotifierItems"});
    if (!reply)
        return found;
    // Takes every single-quoted string in the reply: "(<['a/b', 'c']>,)" gives "a/b" and "c". A
    // failed call or an empty list gives an empty vector.
    const std::regex item("'([^']+)'");
    for (auto it = std::sregex_iterator(reply->begin(), reply->end(), item);
         it != std::sregex_iterator(); ++it)
        found.push_back((*it)[1]);
    return found;
}

std::optional<std::string> WaylandTray::itemProperty(const std::string& item,
                                                     const std::string& property)
{
    const auto [name, path] = splitItem(item);
    return call({"--dest", name, "--object-path", path, "--method",
                 "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", property});
}

// Reads the item's Menu property for the menu's object path, then fetches the whole layout (parent
// 0, depth -1, all properties). The result is the id of the first entry with that label, so "(3,
// {'label': <'Quit'>" gives 3.
std::optional<int> WaylandTray::menuEntry(const std::string& item, const std::string& label)
{
    const auto [name, path] = splitItem(item);
    const auto menuPath = itemProperty(item, "Menu");
    std::smatch match;
    if (!menuPath || !std::regex_search(*menuPath, match, std::regex("objectpath '([^']+)'")))
        return std::nullopt;
    const auto layout = call({"--dest", name, "--object-path", match[1], "--method",
                              "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "[]"});
    if (!layout)
        return std::nullopt;
    // Each entry is "(id, {properties}, [children])"; its label is one of its properties.
    const std::regex entry("\\((\\d+), \\{[^}]*'label': <'" + label + "'>");
    if (!std::regex_search(*layout, match, entry))
        return std::nullopt;
    return std::stoi(match[1]);
}

bool WaylandTray::chooseMenuEntry(const std::string& item, int id)
{
    const auto [name, path] = splitItem(item);
    const auto menuPath = itemProperty(item, "Menu");
    std::smatch match;
    if (!menuPath || !std::regex_search(*menuPath, match, std::regex("objectpath '([^']+)'")))
        return false;
    // The Event arguments are the entry id, "clicked", the variant <0> and a timestamp of 0. The
    // result is true when gdbus exited with 0.
    return call({"--dest", name, "--object-path", match[1], "--method",
                 "com.canonical.dbusmenu.Event", "--", std::to_string(id), "clicked", "<0>", "0"})
        .has_value();
}

// Moves seat0's cursor to (x, y), then presses and releases "button"+N (for example button3). The
// && chain stops at the first command sway rejects.
bool WaylandTray::click(int x, int y, int button)
{
    const std::string name = "button" + std::to_string(button);
    return m_session.command("seat seat0 cursor set " + std::to_string(x) + " " +
                             std::to_string(y)) &&
           m_session.command("seat seat0 cursor press " + name) &&
           m_session.command("seat seat0 cursor release " + name);
}

} // namespace testsupport

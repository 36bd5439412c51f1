// SPDX-License-Identifier: MIT
// The private sway, the programs on it, and its input.
#include "tests/support/WaylandSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace testsupport {
namespace {

std::string envOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    // An empty value counts as unset, so for example SCRIVLET_BIN_DIR="" falls back as well.
    return value && *value ? value : fallback;
}

// Splits "ctrl+shift+Left" at the plus signs; a lone "+" stays a key.
std::vector<std::string> chordParts(const std::string& chord)
{
    std::vector<std::string> parts;
    std::string part;
    for (const char c : chord) {
        // A '+' splits only after a non-empty part. "ctrl++" gives {"ctrl", "+"}, "+" gives {"+"},
        // and "ctrl+shift+Left" gives three parts.
        if (c == '+' && !part.empty()) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// The key a modifier's name stands for, when it is pressed as a key of its own.
std::optional<std::string> modifierKey(const std::string& name)
{
    // Only these lower-case names are modifiers. "Ctrl", for example, returns nullopt and is
    // treated as an ordinary key.
    if (name == "ctrl" || name == "control")
        return "Control_L";
    if (name == "shift")
        return "Shift_L";
    if (name == "alt")
        return "Alt_L";
    if (name == "super" || name == "logo")
        return "Super_L";
    return std::nullopt;
}

void collectWindows(const QJsonObject& node, std::vector<WaylandWindow>& out)
{
    const QString type = node.value(QStringLiteral("type")).toString();
    // Only containers that carry a pid become windows. Containers without one are skipped, but
    // their children are still walked below.
    if ((type == QStringLiteral("con") || type == QStringLiteral("floating_con")) &&
        node.contains(QStringLiteral("pid"))) {
        WaylandWindow window;
        // The id is read as a double, because QJsonValue stores every number that way, and then
        // cast to a 64-bit integer.
        window.id = static_cast<std::int64_t>(node.value(QStringLiteral("id")).toDouble());
        window.appId = node.value(QStringLiteral("app_id")).toString().toStdString();
        window.title = node.value(QStringLiteral("name")).toString().toStdString();
        window.pid = node.value(QStringLiteral("pid")).toInt();
        window.focused = node.value(QStringLiteral("focused")).toBool();
        out.push_back(window);
    }
    // Walks tiled and floating children alike, depth first, so windows come out in tree order.
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray())
            collectWindows(child.toObject(), out);
    }
}

// wtype makes a virtual keyboard with a keymap of its own at every run, numbering the keys
// in the order they come. The clients lose the first key of a new keymap, so every run starts
// with the same harmless key (Shift alone, no modifier held) and a moment for the keymap.
std::vector<std::string> wtype()
{
    // -k Shift_L taps Shift alone. -s 100 then sleeps 100 ms before the real keys that callers
    // append.
    return {"wtype", "-k", "Shift_L", "-s", "100"};
}

} // namespace

WaylandSession::WaylandSession()
{
    // m_root exists before the body runs. These folders are made first because chooseUser hands
    // them over, and chown needs them to exist.
    for (const char* dir :
         {"home", "work", "runtime", "home/.config", "home/.local/share", "home/.cache", "logs"})
        fs::create_directories(m_root.file(dir));
    // Sets the runtime directory to owner-only, replacing any other permission bits.
    fs::permissions(m_root.file("runtime"), fs::perms::owner_all);
    // The compositor starts only when a user could be chosen. On any failure m_why gives the
    // reason and m_ready stays false.
    m_ready = chooseUser() && startCompositor();
}

WaylandSession::~WaylandSession()
{
    // Stops sway before copying the logs, so its process has ended when sway.log is kept.
    m_compositor.reset();
    keepTrace();
}

// With SCRIVLET_WAYLAND_TRACE naming a folder, each session's logs are kept there (a folder
// per session), the programs' with the Wayland events they sent and received, timed.
bool WaylandSession::tracing()
{
    return !envOr("SCRIVLET_WAYLAND_TRACE", "").empty();
}

void WaylandSession::keepTrace() const
{
    if (!tracing())
        return;
    const fs::path into = fs::path(envOr("SCRIVLET_WAYLAND_TRACE", "")) /
                          (std::to_string(::getpid()) + "-" + m_root.path().filename().string());
    std::error_code ec;
    fs::create_directories(into, ec);
    // Errors are ignored, so a failed copy loses only the trace.
    fs::copy(m_root.file("logs"), into, fs::copy_options::recursive, ec);
}

bool WaylandSession::chooseUser()
{
    // Only root switches users. Otherwise m_user stays empty, which turns off both handOver and
    // the setpriv prefix.
    if (::geteuid() != 0)
        return true;
    m_user = envOr("SCRIVLET_WAYLAND_USER", "scrivlet-wl");
    const passwd* entry = ::getpwnam(m_user.c_str());
    if (!entry) {
        m_why = "sway does not run as root and the test user " + m_user +
                " does not exist (scripts/setup creates it)";
        return false;
    }
    // The session's files are the user's: sway and the programs write their runtime
    // directory, HOME and working directory; the logs stay ours.
    handOver(m_root.path().string());
    // The logs folder is not handed over, so the log files stay owned by the test process.
    for (const char* dir :
         {"home", "work", "runtime", "home/.config", "home/.local/share", "home/.cache"})
        handOver(m_root.file(dir));
    return true;
}

void WaylandSession::handOver(const std::string& path) const
{
    // With no user chosen, the files keep their current owner.
    if (m_user.empty())
        return;
    const passwd* entry = ::getpwnam(m_user.c_str());
    // Looks the user up again on every call. A failed chown is written to session.log and not
    // reported to the caller.
    if (entry && ::chown(path.c_str(), entry->pw_uid, entry->pw_gid) != 0)
        std::ofstream(m_root.file("logs/session.log"), std::ios::app)
            << "cannot hand " << path << " over to " << m_user << "\n";
}

Process::Options WaylandSession::asUser(const std::vector<std::string>& argv) const
{
    Process::Options options;
    if (!m_user.empty())
        options.argv = {"setpriv", "--reuid=" + m_user, "--regid=" + m_user, "--init-groups", "--"};
    options.argv.insert(options.argv.end(), argv.begin(), argv.end());
    // The child gets only this environment, not the test's own.
    options.environment = environment();
    options.workingDirectory = workDir();
    return options;
}

Environment WaylandSession::environment() const
{
    Environment environment;
    // Only these variables pass through from the test. Everything else the child sees is set
    // below.
    for (const char* kept : {"PATH", "LANG", "LC_ALL", "SCRIVLET_BIN_DIR", "SCRIVLET_SOURCE_DIR"}) {
        if (const char* value = std::getenv(kept))
            environment[kept] = value;
    }
    // LANG defaults to C.UTF-8 when the test has none.
    if (!environment.count("LANG"))
        environment["LANG"] = "C.UTF-8";
    environment["HOME"] = home();
    environment["USER"] = m_user.empty() ? envOr("USER", "") : m_user;
    environment["SHELL"] = "/bin/sh";
    environment["XDG_CONFIG_HOME"] = home() + "/.config";
    environment["XDG_DATA_HOME"] = home() + "/.local/share";
    environment["XDG_CACHE_HOME"] = home() + "/.cache";
    environment["XDG_RUNTIME_DIR"] = runtimeDir();
    environment["XDG_SESSION_TYPE"] = "wayland";
    environment["NO_AT_BRIDGE"] = "1";
    // Both of these are empty while sway itself is being started, so sway gets neither
    // WAYLAND_DISPLAY nor SWAYSOCK.
    if (!m_waylandDisplay.empty())
        environment["WAYLAND_DISPLAY"] = fs::path(m_waylandDisplay).filename().string();
    if (!m_swaySocket.empty())
        environment["SWAYSOCK"] = m_swaySocket;
    return environment;
}

bool WaylandSession::startCompositor()
{
    const std::string config = m_root.file("sway.config");
    // No bar, no borders, one output; Quiller's windows float as dialogs do elsewhere.
    std::ofstream(config) << "output HEADLESS-1 resolution 1280x800\n"
                             "default_border none\n"
                             "default_floating_border none\n"
                             "focus_on_window_activation focus\n"
                             "xwayland disable\n";
    // Handed over so that sway, running as the user, can read it.
    handOver(config);
    Process::Options options = asUser({"sway", "--config", config});
    // Headless backend, software rendering through pixman, and no libinput devices, so sway runs
    // without a screen or input hardware.
    options.environment["WLR_BACKENDS"] = "headless";
    options.environment["WLR_RENDERER"] = "pixman";
    options.environment["WLR_LIBINPUT_NO_DEVICES"] = "1";
    if (tracing())
        options.environment["WAYLAND_DEBUG"] = "server";
    options.logFile = m_root.file("logs/sway.log");
    m_compositor = Process::start(options);
    if (!m_compositor) {
        m_why = "cannot start sway (is it installed? scripts/setup installs it)";
        return false;
    }
    // sway names its IPC socket after its own process id, which is ours (setpriv execs it).
    const std::string ipc =
        runtimeDir() + "/sway-ipc." +
        std::to_string(m_user.empty() ? ::getuid() : ::getpwnam(m_user.c_str())->pw_uid) + "." +
        std::to_string(m_compositor->pid()) + ".sock";
    // Polls for up to 20 s until both the display socket and the IPC socket exist. A sway that has
    // exited ends the wait early so its log can be reported below.
    const bool up = waitUntil(
        [&] {
            if (!m_compositor->running())
                return true;
            for (const auto& entry : fs::directory_iterator(runtimeDir())) {
                const std::string name = entry.path().filename().string();
                // Takes "wayland-N" but not its ".lock" companion. When several sockets exist, the
                // last one iterated wins.
                if (name.rfind("wayland-", 0) == 0 && name.find('.') == std::string::npos)
                    m_waylandDisplay = entry.path().string();
            }
            return !m_waylandDisplay.empty() && fs::exists(ipc);
        },
        20s);
    // A timeout and a sway that died both fail, and m_why carries sway's log.
    if (!up || !m_compositor->running()) {
        m_why = "sway did not start: " + m_compositor->log();
        return false;
    }
    // Set only now, because swaymsg below and environment() afterwards use it.
    m_swaySocket = ipc;
    // Ready once it answers on its IPC socket with its output.
    const bool answers = waitUntil(
        [&] {
            // Polls the outputs sway reports until the one named in the config appears, for up to
            // 10 s.
            const auto outputs = swaymsg("get_outputs");
            return outputs && outputs->find("HEADLESS-1") != std::string::npos;
        },
        10s);
    if (!answers)
        m_why = "sway does not answer on " + ipc + ": " + m_compositor->log();
    return answers;
}

std::unique_ptr<Process> WaylandSession::launch(const std::vector<std::string>& argv,
                                                const std::string& logName,
                                                const Environment& extra,
                                                const std::string& workingDirectory)
{
    Process::Options options = asUser(argv);
    for (const auto& [key, value] : extra)
        options.environment[key] = value;
    // An empty workingDirectory keeps the session's work folder that asUser set.
    if (!workingDirectory.empty())
        options.workingDirectory = workingDirectory;
    // The helpers' runs (logged as run-N) are short and many: their events would hide the rest.
    if (tracing() && logName.rfind("run-", 0) != 0)
        options.environment["WAYLAND_DEBUG"] = "client";
    // One file per logName. Process appends to its log, so launching twice under one name adds to
    // the same file.
    options.logFile = m_root.file("logs/" + logName + ".log");
    return Process::start(options);
}

std::string WaylandSession::quillerPath() const
{
    // Made absolute against the test's current directory, because children run in the work folder.
    return fs::absolute(envOr("SCRIVLET_BIN_DIR", ".") + "/Quiller").string();
}

std::unique_ptr<Process> WaylandSession::launchQuiller(const Environment& extra,
                                                       const std::vector<std::string>& arguments)
{
    const std::string bin = envOr("SCRIVLET_BIN_DIR", ".");
    std::error_code ec;
    const std::string help = workDir() + "/qxhlp.html";
    // copy_file returns true only when it copied, so an existing help file is neither replaced nor
    // handed over again. Errors are ignored.
    if (fs::copy_file(bin + "/qxhlp.html", help, fs::copy_options::skip_existing, ec))
        handOver(help);
    Environment environment = extra;
    // Values given in extra win. Only the missing ones get these defaults.
    if (!environment.count("QT_LOGGING_RULES"))
        environment["QT_LOGGING_RULES"] = "scrivlet.*=true";
    if (!environment.count("QT_QPA_PLATFORM"))
        environment["QT_QPA_PLATFORM"] = "wayland";
    if (tracing() && !environment.count("QT_MESSAGE_PATTERN"))
        environment["QT_MESSAGE_PATTERN"] = "%{time yyyy-MM-ddTHH:mm:ss.zzz} %{message}";
    std::vector<std::string> argv{quillerPath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // Always logged as "quiller", so a second launch appends to the first one's log.
    return launch(argv, "quiller", environment);
}

std::unique_ptr<Process> WaylandSession::launchMousepad(const std::string& file)
{
    return launch({"mousepad", "--disable-server", file}, "mousepad", {{"GDK_BACKEND", "wayland"}});
}

std::unique_ptr<Process> WaylandSession::launchFeatherpad(const std::string& file)
{
    return launch({"featherpad", "--standalone", file}, "featherpad",
                  {{"QT_QPA_PLATFORM", "wayland"}});
}

std::unique_ptr<Process> WaylandSession::launchFoot(const std::vector<std::string>& command)
{
    std::vector<std::string> argv{"foot"};
    argv.insert(argv.end(), command.begin(), command.end());
    return launch(argv, "foot");
}

std::optional<int> WaylandSession::run(const std::vector<std::string>& argv,
                                       std::chrono::milliseconds timeout, std::string* output)
{
    // Numbered across all sessions in the process, so each run has its own log. The "run-" prefix
    // also keeps these runs out of tracing in launch.
    static int runs = 0;
    const std::string logName = "run-" + std::to_string(++runs);
    auto process = launch(argv, logName);
    if (!process)
        return std::nullopt;
    // On timeout the code is nullopt, and the Process destructor then stops the child, first with
    // SIGTERM and then with SIGKILL.
    const std::optional<int> code = process->waitForExit(timeout);
    // The output is the child's stdout and stderr together, read even when the run failed or timed
    // out.
    if (output)
        *output = process->log();
    return code;
}

std::optional<std::string> WaylandSession::swaymsg(const std::string& type,
                                                   const std::string& payload)
{
    // Addresses this session's sway by its socket path rather than by the environment. An empty
    // payload adds no argument.
    std::vector<std::string> argv{"swaymsg", "--socket", m_swaySocket, "--raw", "--type", type};
    if (!payload.empty())
        argv.push_back(payload);
    std::string output;
    // nullopt when swaymsg cannot start, runs past 10 s or exits nonzero.
    const std::optional<int> code = run(argv, 10s, &output);
    if (!code || *code != 0)
        return std::nullopt;
    return output;
}

bool WaylandSession::command(const std::string& swayCommand)
{
    const auto reply = swaymsg("command", swayCommand);
    // A reply holds one result per command, so any "success": false, with or without the space,
    // fails the whole call.
    return reply && reply->find("\"success\": false") == std::string::npos &&
           reply->find("\"success\":false") == std::string::npos;
}

std::vector<WaylandWindow> WaylandSession::windows()
{
    std::vector<WaylandWindow> found;
    const auto tree = swaymsg("get_tree");
    if (!tree)
        return found;
    // JSON that does not parse gives an empty object, and so no windows.
    collectWindows(QJsonDocument::fromJson(QByteArray::fromStdString(*tree)).object(), found);
    return found;
}

std::optional<WaylandWindow>
WaylandSession::waitForWindow(const std::function<bool(const WaylandWindow&)>& fits,
                              std::chrono::milliseconds timeout)
{
    std::optional<WaylandWindow> found;
    waitUntil(
        [&] {
            for (const WaylandWindow& window : windows()) {
                // Keeps the last fitting window in tree order on each poll.
                if (fits(window))
                    found = window;
            }
            return found.has_value();
        },
        timeout);
    return found;
}

std::optional<WaylandWindow>
WaylandSession::waitForNewestWindow(const std::function<bool(const WaylandWindow&)>& fits,
                                    std::chrono::milliseconds timeout)
{
    std::optional<WaylandWindow> found;
    waitUntil(
        [&] {
            for (const WaylandWindow& window : windows()) {
                // Picks the fitting window with the largest con id. For example, ids 4, 9 and 7
                // give 9.
                if (fits(window) && (!found || window.id > found->id))
                    found = window;
            }
            return found.has_value();
        },
        timeout);
    return found;
}

bool WaylandSession::waitUntilGone(const WaylandWindow& window, std::chrono::milliseconds timeout)
{
    // Also true when get_tree fails, because an empty list holds no match.
    return waitUntil(
        [&] {
            for (const WaylandWindow& w : windows()) {
                if (w.id == window.id)
                    return false;
            }
            return true;
        },
        timeout);
}

std::optional<std::string> WaylandSession::copiedText(const WaylandWindow& editor)
{
    // Relies on the editor taking ctrl+a and ctrl+c as select-all and copy. A failure in any step
    // gives nullopt.
    if (!focus(editor) || !key("ctrl+a") || !key("ctrl+c"))
        return std::nullopt;
    return clipboardText();
}

std::optional<WaylandWindow> WaylandSession::focusedWindow()
{
    for (const WaylandWindow& window : windows()) {
        if (window.focused)
            return window;
    }
    return std::nullopt;
}

bool WaylandSession::focus(const WaylandWindow& window)
{
    // The con_id criterion addresses the container by the id read from get_tree.
    if (!command("[con_id=" + std::to_string(window.id) + "] focus"))
        return false;
    // Success is reported only once get_tree shows that window focused, within 5 s.
    return waitUntil(
        [&] {
            const auto focused = focusedWindow();
            return focused && focused->id == window.id;
        },
        5s);
}

bool WaylandSession::key(const std::string& chord)
{
    const std::vector<std::string> parts = chordParts(chord);
    if (parts.empty())
        return false;
    std::vector<std::string> argv = wtype();
    std::vector<std::string> release;
    bool modifiersOnly = true;
    // True only when every part names a modifier: "ctrl+shift" qualifies, "ctrl+a" does not.
    for (const std::string& part : parts)
        modifiersOnly = modifiersOnly && modifierKey(part).has_value();
    if (modifiersOnly) {
        // A chord of modifiers alone ("ctrl+shift"): the first held as modifiers, the last
        // pressed and released as a key of its own, as the compositor sees a hand do it.
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            // For "ctrl+shift", argv gains "-M ctrl", then "-P Shift_L -p Shift_L" below, then "-m
            // ctrl" at the end.
            argv.insert(argv.end(), {"-M", parts[i] == "control" ? "ctrl" : parts[i]});
            // Releases are inserted at the front, so modifiers come up in the reverse of the order
            // they were pressed.
            release.insert(release.begin(), {"-m", parts[i] == "control" ? "ctrl" : parts[i]});
        }
        argv.insert(argv.end(),
                    {"-P", *modifierKey(parts.back()), "-p", *modifierKey(parts.back())});
    } else {
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
            const std::string name = parts[i] == "control" ? "ctrl" : parts[i];
            // In this branch wtype is given "logo" for "super".
            argv.insert(argv.end(), {"-M", name == "super" ? "logo" : name});
            release.insert(release.begin(), {"-m", name == "super" ? "logo" : name});
        }
        // The last part goes to wtype as a key name unchanged, for example "Left" or "a".
        argv.insert(argv.end(), {"-k", parts.back()});
    }
    argv.insert(argv.end(), release.begin(), release.end());
    const auto code = run(argv, 10s);
    return code && *code == 0;
}

bool WaylandSession::type(const std::string& text)
{
    std::vector<std::string> argv = wtype();
    // -d 10 waits 10 ms between keystrokes. "--" keeps text that starts with '-' from being read
    // as an option.
    argv.insert(argv.end(), {"-d", "10", "--", text});
    const auto code = run(argv, 30s);
    return code && *code == 0;
}

bool WaylandSession::screenshot(const std::string& path)
{
    const std::string shot = m_root.file("work/screenshot.png");
    // grim runs as the session's user into the work folder. The shot is then copied to path by the
    // test process.
    const auto code = run({"grim", shot}, 20s);
    if (!code || *code != 0)
        return false;
    std::error_code ec;
    // Replaces any file at path. Returns false when the copy fails.
    fs::copy_file(shot, path, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

std::optional<std::string> WaylandSession::clipboardText()
{
    return pasted(false);
}

std::optional<std::string> WaylandSession::primaryText()
{
    return pasted(true);
}

std::optional<std::string> WaylandSession::pasted(bool primary)
{
    // Each paste writes a numbered file, so it never reads an earlier paste's result.
    static int pastes = 0;
    const std::string file = workDir() + "/pasted-" + std::to_string(++pastes) + ".txt";
    // The file arrives as $1 and the option as the unquoted $2, so an empty $2 adds no argument.
    // The redirect writes as the session's user into the work folder.
    const auto code = run({"sh", "-c", "exec wl-paste --no-newline $2 > \"$1\"", "sh", file,
                           primary ? "--primary" : ""},
                          5s);
    // A failure to start, a nonzero exit from wl-paste or running past 5 s all count as nothing
    // pasted.
    if (!code || *code != 0)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WaylandSession::waitUntil(const std::function<bool()>& predicate,
                               std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The predicate is tested before the deadline, so even a zero timeout checks it once. Polling
    // happens every 25 ms.
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(25ms);
    }
    return true;
}

} // namespace testsupport

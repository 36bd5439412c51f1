// SPDX-License-Identifier: MIT
#include "tests/platform/HeadlessSway.h"

#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace testsupport {
namespace {

// The unprivileged account that sway is run as when the test runs as root.
constexpr const char* kTestUser = "scrivlet-wl";
// How long the constructor waits for sway to create its wayland socket.
constexpr auto kStartTimeout = std::chrono::seconds(15);

// An unreadable or missing file gives an empty string, because nothing is copied from an unopened
// buffer.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Each failure sets m_why and returns with m_ready still false, so callers check ready() before
// using the compositor.
HeadlessSway::HeadlessSway()
{
    namespace fs = std::filesystem;
    const fs::path runtime = m_root.path() / "runtime";
    const fs::path home = m_root.path() / "home";
    fs::create_directories(runtime);
    fs::create_directories(home);
    // A runtime directory must be private to its owner, so only owner permissions are set.
    fs::permissions(runtime, fs::perms::owner_all);
    std::vector<std::string> argv;
    // sway refuses root, so under root the command is prefixed with setpriv to run it as the test
    // user.
    if (::geteuid() == 0) {
        const passwd* user = ::getpwnam(kTestUser);
        if (user == nullptr) {
            m_why = std::string("sway does not run as root and the test user ") + kTestUser +
                    " does not exist (scripts/setup creates it)";
            return;
        }
        // The user must reach its folders through ours.
        fs::permissions(m_root.path(),
                        fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
        // Both folders go to the test user so that sway can create its socket in runtime and write
        // in home.
        for (const fs::path& own : {runtime, home})
            if (::chown(own.c_str(), user->pw_uid, user->pw_gid) != 0) {
                m_why = "cannot hand " + own.string() + " to the test user";
                return;
            }
        // setpriv switches the real and effective user and group ids and sets the user's
        // supplementary groups before running sway. "--" ends setpriv's own options so that sway's
        // flags pass through unchanged.
        argv = {"setpriv", "--reuid=" + std::to_string(user->pw_uid),
                "--regid=" + std::to_string(user->pw_gid), "--init-groups", "--"};
    }
    const std::string config = m_root.file("sway.config");
    // Xwayland is off so no X server starts. One headless output gets a fixed size.
    std::ofstream(config) << "xwayland disable\noutput HEADLESS-1 resolution 1280x800\n";
    // These words are appended after any setpriv prefix, giving either "sway --config file" or
    // "setpriv … -- sway --config file".
    for (const char* word : {"sway", "--config"})
        argv.emplace_back(word);
    argv.push_back(config);

    Process::Options options;
    options.argv = argv;
    // Only these variables are given. The headless backend, pixman software rendering and no
    // libinput devices let wlroots run with no GPU or input hardware. PATH is fixed because the
    // environment is not inherited.
    options.environment = {
        {"PATH", "/usr/local/bin:/usr/bin:/bin"},
        {"HOME", home.string()},
        {"XDG_RUNTIME_DIR", runtime.string()},
        {"WLR_BACKENDS", "headless"},
        {"WLR_RENDERER", "pixman"},
        {"WLR_LIBINPUT_NO_DEVICES", "1"},
    };
    options.logFile = m_root.file("sway.log");
    m_compositor = Process::start(options);
    if (!m_compositor) {
        m_why = "cannot start sway";
        return;
    }
    // The runtime directory is polled every 50 ms until a wayland-* entry that is a socket appears
    // or the deadline passes.
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& entry : fs::directory_iterator(runtime)) {
            const std::string name = entry.path().filename().string();
            // rfind(prefix, 0) == 0 is a starts-with test. is_socket skips any other entry with
            // that prefix, such as a lock file.
            if (name.rfind("wayland-", 0) == 0 && entry.is_socket())
                m_socket = entry.path().string();
        }
        // The socket is made before the compositor serves: a client's first round trip is
        // answered once it runs, which `run` of a client checks below.
        if (!m_socket.empty())
            break;
        // When sway exits before making its socket, its log is the only account of why.
        if (!m_compositor->running()) {
            m_why = "sway ended at start: " + readFile(options.logFile);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The loop ended at the deadline with no socket found.
    if (m_socket.empty()) {
        m_why = "sway made no socket in time";
        return;
    }
    // Ready once it answers a client: wl-paste asks for the (empty) clipboard.
    std::string output;
    // m_socket must already be set here, because run builds the client's WAYLAND_DISPLAY from it.
    const auto answered = run({"wl-paste", "--list-types"}, std::chrono::seconds(10), &output);
    // answered is empty only on a timeout or a failed start. Any exit code, even a nonzero one,
    // counts as sway having answered.
    if (!answered) {
        m_why = "sway does not answer its clients";
        return;
    }
    m_ready = true;
}

// Stops the compositor only if it was started. A constructor that failed early leaves m_compositor
// null.
HeadlessSway::~HeadlessSway()
{
    if (m_compositor)
        m_compositor->stop();
}

Environment HeadlessSway::environment() const
{
    // The environment starts from this process's own. DISPLAY is dropped so clients cannot fall
    // back to an X server. WAYLAND_DISPLAY is the socket's absolute path, which libwayland uses as
    // it stands, without looking in XDG_RUNTIME_DIR.
    Environment environment = currentEnvironment();
    environment.erase("DISPLAY");
    environment["WAYLAND_DISPLAY"] = m_socket;
    return environment;
}

std::unique_ptr<Process> HeadlessSway::launch(const std::vector<std::string>& argv,
                                              const std::string& logName)
{
    Process::Options options;
    options.argv = argv;
    options.environment = environment();
    options.logFile = m_root.file(logName);
    return Process::start(options);
}

std::optional<int> HeadlessSway::run(const std::vector<std::string>& argv,
                                     std::chrono::milliseconds timeout, std::string* output)
{
    // Each run gets its own numbered log (run-1.log, run-2.log, …), so successive runs do not
    // overwrite each other's output.
    const std::string log = "run-" + std::to_string(++m_runs) + ".log";
    const std::unique_ptr<Process> process = launch(argv, log);
    if (!process)
        return std::nullopt;
    // The output is read after the wait, even when it timed out, so a hung client's partial log is
    // still returned.
    const std::optional<int> code = process->waitForExit(timeout);
    if (output)
        *output = process->log();
    return code;
}

} // namespace testsupport

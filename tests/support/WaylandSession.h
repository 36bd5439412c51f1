// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A window (a view) of the compositor, as its tree tells it.
struct WaylandWindow
{
    std::int64_t id = 0; // the container's id, for "[con_id=N]" criteria
    std::string appId;   // empty for an XWayland window
    std::string title;
    int pid = 0;
    bool focused = false;
};

// A private Wayland desktop for end-to-end tests: a headless sway of its own (no GPU, no input
// devices, software rendering), with its own runtime directory, HOME and XDG directories and
// a working directory. The compositor refuses to run as root, so when the tests run as root
// everything here runs as the unprivileged test user (scripts/setup creates it); otherwise as
// the current user. Everything it starts it stops again, by process id.
class WaylandSession
{
public:
    WaylandSession();
    ~WaylandSession();
    WaylandSession(const WaylandSession&) = delete;
    WaylandSession& operator=(const WaylandSession&) = delete;

    // False when the compositor could not be started; why() says what failed (the tests
    // then skip with that reason).
    bool ready() const { return m_ready; }
    const std::string& why() const { return m_why; }

    // The user the programs run as; empty when it is the current one.
    const std::string& user() const { return m_user; }
    std::string home() const { return m_root.file("home"); }
    std::string workDir() const { return m_root.file("work"); }
    std::string runtimeDir() const { return m_root.file("runtime"); }
    std::string file(const std::string& name) const { return m_root.file(name); }
    // The compositor's socket, as an absolute path, and its IPC socket.
    std::string waylandDisplay() const { return m_waylandDisplay; }
    const std::string& swaySocket() const { return m_swaySocket; }
    // The environment for programs on this desktop (no X display).
    Environment environment() const;
    // Makes a file or directory that we wrote usable by the session's user.
    void handOver(const std::string& path) const;

    std::unique_ptr<Process> launch(const std::vector<std::string>& argv,
                                    const std::string& logName, const Environment& extra = {},
                                    const std::string& workingDirectory = {});
    // The program built in this tree (SCRIVLET_BIN_DIR) in workDir(), beside a copy of its
    // help page, on Qt's Wayland platform.
    std::unique_ptr<Process> launchQuiller(const Environment& extra = {},
                                           const std::vector<std::string>& arguments = {});
    std::string quillerPath() const;
    // The editors and the terminal, as native Wayland clients.
    std::unique_ptr<Process> launchMousepad(const std::string& file);
    std::unique_ptr<Process> launchFeatherpad(const std::string& file);
    std::unique_ptr<Process> launchFoot(const std::vector<std::string>& command = {});
    // Runs a program to its end as the session's user; its exit code, nullopt on a timeout.
    std::optional<int> run(const std::vector<std::string>& argv,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10),
                           std::string* output = nullptr);

    // swaymsg -t type [payload]; the reply (JSON), nullopt when swaymsg failed.
    std::optional<std::string> swaymsg(const std::string& type, const std::string& payload = {});
    // A sway command (swaymsg command); true when sway says it succeeded.
    bool command(const std::string& swayCommand);

    std::vector<WaylandWindow> windows();
    // Waits for a window whose app id is appId (or whose pid is pid when appId is empty).
    std::optional<WaylandWindow>
    waitForWindow(const std::function<bool(const WaylandWindow&)>& fits,
                  std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Of the windows that fit, the newest (the highest id), once there is one.
    std::optional<WaylandWindow>
    waitForNewestWindow(const std::function<bool(const WaylandWindow&)>& fits,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // True once the window is no longer in the tree.
    bool waitUntilGone(const WaylandWindow& window,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));
    std::optional<WaylandWindow> focusedWindow();
    bool focus(const WaylandWindow& window);

    // Input through the compositor's virtual keyboard (wtype): a chord such as "ctrl+grave",
    // "ctrl+shift" (both pressed, then released), "Return"; or text. GTK clients take no
    // Ctrl chords from this keyboard (Shift chords work); the compositor's bindings and Qt
    // clients take them.
    bool key(const std::string& chord);
    bool type(const std::string& text);

    // A PNG of the whole output (grim); true on success.
    bool screenshot(const std::string& path);
    // The regular clipboard's text, as another Wayland program would paste it.
    std::optional<std::string> clipboardText();
    // An editor's whole text, as it copies it to the clipboard (focused, Ctrl+A, Ctrl+C); a Qt
    // editor takes these chords from this keyboard.
    std::optional<std::string> copiedText(const WaylandWindow& editor);
    // The primary selection's text (what was last selected).
    std::optional<std::string> primaryText();

    static bool waitUntil(const std::function<bool()>& predicate,
                          std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

private:
    bool chooseUser();
    bool startCompositor();
    Process::Options asUser(const std::vector<std::string>& argv) const;
    std::optional<std::string> pasted(bool primary);

    static bool tracing();
    void keepTrace() const;

    TempDir m_root;
    std::string m_user;
    std::string m_waylandDisplay;
    std::string m_swaySocket;
    std::unique_ptr<Process> m_compositor;
    bool m_ready = false;
    std::string m_why;
};

// How long a fixture's compositor lives: one for the whole suite, or a fresh one for each test
// (for tests that leave bindings, windows or a running program of ours behind).
enum class SwayLife
{
    Suite,
    Test,
};

// The fixture of tests on a private sway, over Base (a ::testing::Test). Each test skips with
// the reason when the compositor could not start; otherwise setUpOnSway() prepares it. After a
// failure, a screenshot /tmp/e2e-wayland-<suite>.<test>.png and failureReport() (logs) go to
// the test's output.
template <SwayLife life = SwayLife::Suite, typename Base = ::testing::Test>
class WaylandFixture : public Base
{
protected:
    static void SetUpTestSuite()
    {
        if constexpr (life == SwayLife::Suite)
            s_sway = std::make_unique<WaylandSession>();
    }
    static void TearDownTestSuite() { s_sway.reset(); }

    void SetUp() final
    {
        if constexpr (life == SwayLife::Test) {
            s_sway.reset();
            s_sway = std::make_unique<WaylandSession>();
        }
        if (!s_sway->ready())
            GTEST_SKIP() << "no headless sway: " << s_sway->why();
        setUpOnSway();
    }
    void TearDown() final
    {
        if (!s_sway || !s_sway->ready())
            return;
        if (this->HasFailure()) {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string shot = std::string("/tmp/e2e-wayland-") + test->test_suite_name() + "." +
                               test->name() + ".png";
            std::replace(shot.begin() + 5, shot.end(), '/', '_');
            const std::string report = failureReport();
            std::cerr << "screenshot " << (s_sway->screenshot(shot) ? shot : "failed") << "\n"
                      << report << std::endl;
        }
        tearDownOnSway();
    }

    virtual void setUpOnSway() {}
    virtual void tearDownOnSway() {}
    virtual std::string failureReport() { return {}; }

    static WaylandSession& sway() { return *s_sway; }

private:
    static inline std::unique_ptr<WaylandSession> s_sway;
};

} // namespace testsupport

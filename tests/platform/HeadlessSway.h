// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A headless sway of the test's own (no GPU, no input devices, software rendering) in a
// runtime directory of its own. sway refuses to run as root: when the test runs as root, the
// compositor runs as the unprivileged test user (scripts/setup creates it), and the test's
// clients reach it by the socket's absolute path.
class HeadlessSway
{
public:
    HeadlessSway();
    ~HeadlessSway();
    HeadlessSway(const HeadlessSway&) = delete;
    HeadlessSway& operator=(const HeadlessSway&) = delete;

    // False when the compositor could not be started; why() says what failed.
    bool ready() const { return m_ready; }
    const std::string& why() const { return m_why; }
    // The compositor's socket, as an absolute path (a WAYLAND_DISPLAY value).
    const std::string& waylandDisplay() const { return m_socket; }
    // The environment for a client of this compositor (no X display).
    Environment environment() const;

    // Starts a client; its output goes to a log in the session's folder.
    std::unique_ptr<Process> launch(const std::vector<std::string>& argv,
                                    const std::string& logName);
    // Runs a client to its end; its exit code (nullopt on a timeout) and its output.
    std::optional<int> run(const std::vector<std::string>& argv,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10),
                           std::string* output = nullptr);

private:
    TempDir m_root;
    std::unique_ptr<Process> m_compositor;
    std::string m_socket;
    bool m_ready = false;
    std::string m_why;
    int m_runs = 0;
};

} // namespace testsupport

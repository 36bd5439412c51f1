// SPDX-License-Identifier: MIT
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

using Environment = std::map<std::string, std::string>;

// A child process started for a test; ended (SIGTERM, then SIGKILL) when the object goes.
class Process
{
public:
    struct Options
    {
        std::vector<std::string> argv;
        Environment environment;      // the whole environment of the child
        std::string workingDirectory; // empty: the test's own
        std::string logFile;          // stdout and stderr; empty: /dev/null
        std::vector<int> inheritFds;  // descriptors the child keeps
    };

    // nullptr when the program could not be started.
    static std::unique_ptr<Process> start(const Options& options);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return m_pid; }
    bool running();
    // The exit code, or nullopt if it is still running after the timeout.
    // A process killed by a signal reports 128 + the signal number.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    void signal(int signal);
    // Asks it to end, and kills it if it has not ended after the grace period.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(3000));
    std::string log() const;

private:
    Process(pid_t pid, std::string logFile) : m_pid(pid), m_logFile(std::move(logFile)) {}
    pid_t m_pid;
    std::string m_logFile;
    std::optional<int> m_exitCode;
};

// The current process's environment as a map.
Environment currentEnvironment();

} // namespace testsupport

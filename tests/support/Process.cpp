// SPDX-License-Identifier: MIT
#include "tests/support/Process.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The process's own environment: a null-terminated array of "KEY=value" strings.
extern char** environ;

namespace testsupport {

Environment currentEnvironment()
{
    Environment environment;
    // Walks the array up to its null terminator. An entry without '=' is skipped. The value is
    // split at the first '=', so "A=b=c" gives A -> "b=c".
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            environment[text.substr(0, equals)] = text.substr(equals + 1);
    }
    return environment;
}

std::unique_ptr<Process> Process::start(const Options& options)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = options.logFile.empty() ? "/dev/null" : options.logFile;
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The log is opened for appending, so starting several processes with the same log file adds
    // to it rather than truncating it.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    // This runs after the open above, so stderr becomes a duplicate of the log descriptor and
    // shares its file offset.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
    // Clears FD_CLOEXEC in this process, so these descriptors stay open in the child across exec.
    // The flag stays cleared here afterwards.
    for (const int fd : options.inheritFds) {
        const int flags = ::fcntl(fd, F_GETFD);
        ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
    }

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group, so that a test's Ctrl+C does not reach it twice.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    // Group 0 makes the child's own pid its process group id.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    // With an empty mask, the child does not inherit the signals blocked in the calling thread.
    posix_spawnattr_setsigmask(&attributes, &none);

    std::vector<char*> argv;
    for (const std::string& arg : options.argv)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (const auto& [key, value] : options.environment)
        envStrings.push_back(key + "=" + value);
    std::vector<char*> envp;
    // envp points into the elements of envStrings, so envStrings must not grow or die before
    // posix_spawnp returns.
    for (std::string& entry : envStrings)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawnp searches the PATH of this process's environment for argv[0], not the PATH in
    // envp.
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // rc is an error number. Both spawn objects are already destroyed on either path.
    if (rc != 0)
        return nullptr;
    return std::unique_ptr<Process>(new Process(pid, options.logFile));
}

Process::~Process()
{
    // Ends and reaps a child that is still running. When the exit code is already known, stop does
    // nothing.
    stop();
}

bool Process::running()
{
    // A zero timeout polls once with WNOHANG. If the child has exited, it is reaped here and its
    // code is cached.
    return !waitForExit(std::chrono::milliseconds(0)).has_value();
}

std::optional<int> Process::waitForExit(std::chrono::milliseconds timeout)
{
    // Cached after the first reap, because a second waitpid on the same pid would fail.
    if (m_exitCode)
        return m_exitCode;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        int status = 0;
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid) {
            // Death by a signal maps to 128 + the signal, so SIGKILL (9) gives 137.
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return m_exitCode;
        }
        if (done < 0) {
            // A waitpid error is cached as -1, so later calls return at once instead of polling
            // again.
            m_exitCode = -1;
            return m_exitCode;
        }
        // The deadline is checked only after a poll, so even a zero timeout makes one waitpid
        // call.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void Process::signal(int signal)
{
    // No signal is sent once the child is reaped, because its pid may by then belong to another
    // process.
    if (!m_exitCode)
        ::kill(m_pid, signal);
}

void Process::stop(std::chrono::milliseconds grace)
{
    if (m_exitCode)
        return;
    signal(SIGTERM);
    // SIGKILL follows only if the grace period ends without an exit. The 2000 ms wait then reaps
    // the killed child.
    if (!waitForExit(grace)) {
        signal(SIGKILL);
        waitForExit(std::chrono::milliseconds(2000));
    }
}

std::string Process::log() const
{
    // With no log file given, the path is empty, the file does not open and the result is empty
    // text.
    std::ifstream file(m_logFile);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace testsupport

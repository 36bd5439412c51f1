// SPDX-License-Identifier: MIT
#include "platform/WatchedStart.h"

#include "platform/Logging.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform {
namespace {

constexpr int kPollMs = 100;
constexpr off_t kErrorTail = 4096;

// An unlinked file in the temporary folder: nothing is left behind, whoever ends first.
int anonymousFile()
{
    const char* base = std::getenv("TMPDIR");
    std::string directory = base && *base ? base : "/tmp";
    int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0)
        return fd;
    std::string name = directory + "/scrivlet-opener-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.c_str());
    return fd;
}

std::string lastLines(int fd)
{
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size <= 0)
        return {};
    const off_t start = size > kErrorTail ? size - kErrorTail : 0;
    std::string text(static_cast<std::size_t>(size - start), '\0');
    const ssize_t got = ::pread(fd, text.data(), text.size(), start);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return text;
}

// Looks at one started helper until it has ended, then goes.
class Watch final : public QObject
{
public:
    Watch(pid_t pid, int errorFd, QString program, WatchedStart::OnFailure onFailure)
        : QObject(QCoreApplication::instance()), m_pid(pid), m_errorFd(errorFd),
          m_program(std::move(program)), m_onFailure(std::move(onFailure))
    {
        // A process descriptor becomes readable when the helper ends: no wake-ups while it
        // runs. Without one, look every kPollMs.
        m_pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (m_pidFd >= 0) {
            m_notifier = new QSocketNotifier(m_pidFd, QSocketNotifier::Read, this);
            connect(m_notifier, &QSocketNotifier::activated, this, &Watch::poll);
        } else {
            connect(&m_timer, &QTimer::timeout, this, &Watch::poll);
            m_timer.start(kPollMs);
        }
    }
    ~Watch() override
    {
        delete m_notifier;
        if (m_pidFd >= 0)
            ::close(m_pidFd);
        ::close(m_errorFd);
    }

private:
    void poll()
    {
        int status = 0;
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == 0)
            return;
        m_timer.stop();
        if (m_notifier)
            m_notifier->setEnabled(false);
        int exitCode = 0;
        if (done < 0)
            exitCode = -1;
        else if (WIFEXITED(status))
            exitCode = WEXITSTATUS(status);
        else
            exitCode = 128 + WTERMSIG(status);
        if (exitCode != 0) {
            const std::string reason = WatchedStart::failureReason(lastLines(m_errorFd), exitCode);
            qCWarning(lcPlatform) << m_program << "ended with status" << exitCode << ":"
                                  << QString::fromStdString(reason);
            if (m_onFailure)
                m_onFailure(reason);
        }
        deleteLater();
    }

    pid_t m_pid;
    int m_pidFd = -1;
    QSocketNotifier* m_notifier = nullptr;
    int m_errorFd;
    QString m_program;
    WatchedStart::OnFailure m_onFailure;
    QTimer m_timer;
};

} // namespace

bool WatchedStart::start(const QString& program, const QStringList& arguments,
                         const QString& workingDirectory, OnFailure onFailure, std::string& why)
{
    const int errorFd = anonymousFile();
    if (errorFd < 0) {
        why = std::string("no temporary file: ") + std::strerror(errno);
        return false;
    }
    std::vector<std::string> argv{program.toStdString()};
    for (const QString& argument : arguments)
        argv.push_back(argument.toStdString());
    std::vector<char*> pointers;
    for (std::string& argument : argv)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    const std::string directory = workingDirectory.toStdString();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    // Its own process group: Ctrl+C meant for this program does not reach what it opened.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t quitSignals;
    sigemptyset(&quitSignals);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
        sigaddset(&quitSignals, signal);
    posix_spawnattr_setsigdefault(&attributes, &quitSignals);

    pid_t pid = 0;
    const int rc =
        ::posix_spawnp(&pid, argv.front().c_str(), &actions, &attributes, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        ::close(errorFd);
        why = std::strerror(rc);
        qCWarning(lcPlatform) << "cannot start" << program << arguments << "in" << workingDirectory
                              << ":" << QString::fromStdString(why);
        return false;
    }
    qCInfo(lcPlatform) << "started" << program << arguments << "in" << workingDirectory << "as"
                       << pid;
    new Watch(pid, errorFd, program, std::move(onFailure));
    return true;
}

std::string WatchedStart::failureReason(const std::string& errorOutput, int exitCode)
{
    // The last line that says something, without the helper's name in front.
    std::string line;
    std::size_t end = errorOutput.find_last_not_of(" \t\r\n");
    if (end != std::string::npos) {
        const std::size_t start = errorOutput.rfind('\n', end);
        line = errorOutput.substr(start == std::string::npos ? 0 : start + 1,
                                  end + 1 - (start == std::string::npos ? 0 : start + 1));
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos && line.find(' ') > colon)
            line = line.substr(colon + 2);
    }
    if (!line.empty())
        return line;
    switch (exitCode) {
    case 1:
        return "the request was not understood";
    case 2:
        return "it does not exist";
    case 3:
        return "no application is set to open it";
    case 4:
        return "the application could not open it";
    default:
        return exitCode > 128 ? "the opener was stopped by signal " + std::to_string(exitCode - 128)
                              : "the opener ended with status " + std::to_string(exitCode);
    }
}

} // namespace platform

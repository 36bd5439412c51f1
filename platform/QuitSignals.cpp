// SPDX-License-Identifier: MIT
#include "platform/QuitSignals.h"

#include "platform/Logging.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

// The signal handler is static and cannot reach the object, so the pair lives here: the handler
// writes to [0] and the notifier reads [1]. Each instance replaces it, so only one can work at a
// time.
int g_fds[2] = {-1, -1};

} // namespace

QuitSignals::QuitSignals(std::function<void()> onQuit, QObject* parent)
    : QObject(parent), m_onQuit(std::move(onQuit))
{
    // A signal handler may only make async-signal-safe calls such as write; the socket carries the
    // signal's number to the event loop, where quitting is safe. On failure no handler is
    // installed and the signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_fds) != 0) {
        qCWarning(lcPlatform) << "cannot watch for quit signals";
        return;
    }
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char signal = 0;
        // One byte is read per activation, so each signal caught calls m_onQuit once; it is called
        // even if the read fails.
        if (::read(g_fds[1], &signal, 1) == 1)
            qCInfo(lcPlatform) << "quitting on signal" << int(signal);
        m_onQuit();
    });
    struct sigaction action = {};
    action.sa_handler = &QuitSignals::handle;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls that the signal interrupted elsewhere in the program,
    // instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    // Default actions come back before the sockets close, so a late signal never reaches the
    // handler with a closed descriptor.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        ::signal(signal, SIG_DFL);
    delete m_notifier;
    for (int& fd : g_fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void QuitSignals::handle(int signal)
{
    const char byte = static_cast<char>(signal);
    // Inside the handler nothing can be done about a failed write, so the result is dropped.
    [[maybe_unused]] const ssize_t written = ::write(g_fds[0], &byte, 1);
}

} // namespace platform

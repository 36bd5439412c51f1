// SPDX-License-Identifier: MIT
#include "platform/CommandSocket.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

// A request is a name or two; anything longer is not one of ours.
constexpr std::size_t kMaxLine = 256;
// A client that connects and says nothing is dropped after this.
constexpr int kIdleMs = 2000;

// Builds the address of a filesystem socket; sun_path must hold the path and its terminating NUL,
// so a path of exactly sizeof sun_path characters is refused too, and so is an empty one.
std::optional<sockaddr_un> addressOf(const std::string& path, std::string& error)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        error = path + ": the path is too long for a local socket";
        return std::nullopt;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

bool sameUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    // False also when the peer's credentials cannot be read, so an unknown peer counts as another
    // user.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

} // namespace

// One accepted client: its read notifier, the timer that ends it when idle, and the request bytes
// received so far.
struct CommandServer::Connection
{
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> idle;
    std::string line;
};

std::unique_ptr<CommandServer> CommandServer::listen(const std::string& path, Handler handler,
                                                     std::string& error)
{
    const auto address = addressOf(path, error);
    if (!address)
        return nullptr;
    struct stat info
    {
    };
    // lstat does not follow links, so a symbolic link at the path is refused rather than followed
    // to whatever it names.
    if (::lstat(path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode) || info.st_uid != ::getuid()) {
            error = path + ": not a socket of this user; left as it is";
            return nullptr;
        }
        ::unlink(path.c_str());
    }
    // Non-blocking, so the accept loop ends on EAGAIN once the pending clients are taken.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return nullptr;
    }
    // Only the user may connect, also where the directory is a shared one.
    const mode_t previous = ::umask(0077);
    const int bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
    ::umask(previous);
    // Backlog of 8 pending clients; errno here is from whichever of bind or listen failed.
    if (bound != 0 || ::listen(fd, 8) != 0) {
        error = path + ": " + std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<CommandServer>(new CommandServer(fd, path, std::move(handler)));
}

CommandServer::CommandServer(int fd, std::string path, Handler handler)
    : m_fd(fd), m_path(std::move(path)), m_handler(std::move(handler)),
      m_notifier(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read))
{
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { accept(); });
}

CommandServer::~CommandServer()
{
    // drop erases the entry it is given, so this loop ends with the map empty.
    while (!m_connections.empty())
        drop(m_connections.begin()->first);
    // The notifier goes before its descriptor is closed, so it never watches a closed or reused
    // descriptor.
    m_notifier.reset();
    ::close(m_fd);
    // Only our own socket: a later instance may already have put its own there.
    struct stat info
    {
    };
    // Unlinks only a socket owned by this user.
    if (::lstat(m_path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid())
        ::unlink(m_path.c_str());
}

void CommandServer::accept()
{
    // One activation may stand for several waiting clients, so all are taken; any accept error,
    // EAGAIN included, ends the loop.
    while (true) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        if (!sameUser(fd)) {
            ::close(fd);
            // Another user's client is closed without an answer.
            continue;
        }
        auto connection = std::make_unique<Connection>();
        connection->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        connect(connection->notifier.get(), &QSocketNotifier::activated, this,
                [this, fd] { read(fd); });
        connection->idle = std::make_unique<QTimer>();
        connection->idle->setSingleShot(true);
        connect(connection->idle.get(), &QTimer::timeout, this, [this, fd] { drop(fd); });
        // Armed once and not restarted by reads, so the whole request line must arrive within
        // kIdleMs of the connect.
        connection->idle->start(kIdleMs);
        m_connections[fd] = std::move(connection);
    }
}

void CommandServer::read(int fd)
{
    const auto found = m_connections.find(fd);
    if (found == m_connections.end())
        return;
    Connection& connection = *found->second;
    char buffer[kMaxLine];
    // At most kMaxLine bytes per activation; any left in the socket wake the notifier again.
    const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    // Zero means the client closed; a real error also ends the connection.
    if (count <= 0)
        return drop(fd);
    connection.line.append(buffer, static_cast<std::size_t>(count));
    const std::size_t end = connection.line.find('\n');
    if (end == std::string::npos) {
        // A line with no newline is kept while at most kMaxLine bytes: reads of 200 and then 200
        // bytes give 400 and the client is dropped.
        if (connection.line.size() > kMaxLine)
            drop(fd);
        return;
    }
    // Only the text before the first newline is a request; anything after it is discarded, as each
    // connection carries one request.
    const std::string answer = m_handler(connection.line.substr(0, end)) + "\n";
    // The answer is one short line: it fits the socket's buffer at once.
    [[maybe_unused]] const ssize_t sent = ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    drop(fd);
}

void CommandServer::drop(int fd)
{
    const auto found = m_connections.find(fd);
    if (found == m_connections.end())
        return;
    // The notifier is silenced before its descriptor is closed.
    const std::unique_ptr<Connection> connection = std::move(found->second);
    m_connections.erase(found);
    connection->notifier->setEnabled(false);
    connection->idle->stop();
    ::close(fd);
    // Dropped from a handler of this connection's own timer or notifier: both go later.
    connection->notifier.release()->deleteLater();
    connection->idle.release()->deleteLater();
}

std::optional<std::string> sendCommand(const std::string& path, const std::string& request,
                                       std::chrono::milliseconds timeout, std::string& error)
{
    const auto address = addressOf(path, error);
    if (!address)
        return std::nullopt;
    // Blocking here, unlike the server; the wait for the answer is bounded by poll.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return std::nullopt;
    }
    const auto fail = [&](const std::string& why) -> std::optional<std::string> {
        error = why;
        ::close(fd);
        return std::nullopt;
    };
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0)
        return fail(path + ": " + std::strerror(errno));
    // Checks the server's user as the server checks its clients, so a socket put there by another
    // user gets no request.
    if (!sameUser(fd))
        return fail(path + ": the program there is another user's");
    const std::string line = request + "\n";
    // A partial send counts as a failure.
    if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        return fail(path + ": " + std::strerror(errno));
    std::string answer;
    // A single deadline for the whole answer: each poll waits only for the time still left, so
    // several short reads cannot stretch the timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (answer.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) == 0)
            return fail(path + ": no answer in time");
        char buffer[kMaxLine];
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        // An interrupted recv is retried within the same deadline.
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return fail(path + ": the program closed the connection without an answer");
        answer.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    // The answer without its newline; bytes after the first newline are dropped.
    return answer.substr(0, answer.find('\n'));
}

} // namespace platform

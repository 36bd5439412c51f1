// SPDX-License-Identifier: MIT
#include "platform/SwayIpc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace platform::swayipc {
namespace {

// A reply bigger than this is not one we asked for (the whole configuration is far smaller).
constexpr std::uint32_t kMaxPayload = 16u << 20;

} // namespace

// Message layout: the magic, the payload's length and the type as 32-bit values in host byte
// order, then the payload; an empty payload gives the magic plus 8 bytes.
std::string encode(std::uint32_t type, std::string_view payload)
{
    std::string bytes(kMagic);
    const auto length = static_cast<std::uint32_t>(payload.size());
    bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    bytes.append(reinterpret_cast<const char*>(&type), sizeof type);
    bytes.append(payload);
    return bytes;
}

// Bytes may end in the middle of a message; next() takes whole messages out as they complete.
void Decoder::feed(std::string_view bytes)
{
    m_buffer.append(bytes);
}

std::optional<Message> Decoder::next()
{
    // Once the stream stops matching the protocol, no later message boundary can be trusted, so
    // the decoder stays broken.
    if (m_broken)
        return std::nullopt;
    // Only as many bytes of the magic as have arrived are compared, so a buffer of 3 bytes that
    // matches so far waits for more instead of counting as broken.
    const std::size_t checked = std::min(m_buffer.size(), kMagic.size());
    if (m_buffer.compare(0, checked, kMagic.substr(0, checked)) != 0) {
        m_broken = true;
        return std::nullopt;
    }
    if (m_buffer.size() < kHeaderSize)
        return std::nullopt;
    std::uint32_t length = 0;
    Message message;
    // The length follows the magic, and the type follows 4 bytes after it, both in host byte order
    // as encode writes them.
    std::memcpy(&length, m_buffer.data() + kMagic.size(), sizeof length);
    std::memcpy(&message.type, m_buffer.data() + kMagic.size() + 4, sizeof message.type);
    // A length over 16 MiB is not waited for: it would hold up to 4 GiB in the buffer.
    if (length > kMaxPayload) {
        m_broken = true;
        return std::nullopt;
    }
    // Since length is at most 16 MiB here, kHeaderSize + length cannot overflow.
    if (m_buffer.size() < kHeaderSize + length)
        return std::nullopt;
    message.payload = m_buffer.substr(kHeaderSize, length);
    // Only this message's bytes are dropped; any that follow stay for the next call.
    m_buffer.erase(0, kHeaderSize + length);
    return message;
}

// Expects a JSON array of objects, each with "success"; "error" reads as empty when absent. One
// entry that breaks this fails the whole list, while an empty array gives an empty list.
std::optional<std::vector<CommandResult>> parseCommandResults(std::string_view payload)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(payload.data(), static_cast<qsizetype>(payload.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    std::vector<CommandResult> results;
    for (const QJsonValue entry : document.array()) {
        if (!entry.isObject() || !entry.toObject().contains(QStringLiteral("success")))
            return std::nullopt;
        const QJsonObject object = entry.toObject();
        results.push_back({object.value(QStringLiteral("success")).toBool(),
                           object.value(QStringLiteral("error")).toString().toStdString()});
    }
    return results;
}

std::optional<Connection> Connection::open(const std::string& path, std::string& error)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, so the path must be shorter than the field.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        error = "no usable IPC socket path: \"" + path + "\"";
        return std::nullopt;
    }
    // Copies the NUL as well.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("socket: ") + std::strerror(errno);
        return std::nullopt;
    }
    // The descriptor is closed here on failure; a Connection owns it only once connected.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = path + ": " + std::strerror(errno);
        ::close(fd);
        return std::nullopt;
    }
    return Connection(fd);
}

// The source is left with -1, so its destructor closes nothing.
Connection::Connection(Connection&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_decoder(std::move(other.m_decoder))
{
}

Connection& Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        // The descriptor held so far is closed before the other's is taken over; the self-check
        // keeps a self-move from closing the descriptor that is kept.
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_decoder = std::move(other.m_decoder);
    }
    return *this;
}

Connection::~Connection()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<Message> Connection::request(std::uint32_t type, std::string_view payload,
                                           std::chrono::milliseconds timeout, std::string& error)
{
    const std::string bytes = encode(type, payload);
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE that would end
        // the program; partial sends continue from where they stopped.
        const ssize_t count = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            error = std::string("the compositor's IPC socket: ") + std::strerror(errno);
            return std::nullopt;
        }
        sent += static_cast<std::size_t>(count);
    }
    // One deadline covers the whole wait, however many receives it takes.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Events are not subscribed to: the next message is the answer.
        if (auto message = m_decoder.next())
            return message;
        if (m_decoder.broken()) {
            error = "the IPC socket does not speak the compositor's protocol";
            return std::nullopt;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait{m_fd, POLLIN, 0};
        // A deadline already passed, or poll returning 0, means that the timeout ran out.
        if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) == 0) {
            error = "the compositor did not answer in time";
            return std::nullopt;
        }
        char buffer[4096];
        // recv returns 0 when the compositor has closed the connection.
        const ssize_t count = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            error = "the compositor closed its IPC connection";
            return std::nullopt;
        }
        m_decoder.feed(std::string_view(buffer, static_cast<std::size_t>(count)));
    }
}

std::optional<std::vector<CommandResult>> Connection::run(const std::vector<std::string>& commands,
                                                          std::string& error)
{
    // One message per command: a binding's own command runs to the end of its message, so
    // commands joined with ";" would become one binding's.
    std::vector<CommandResult> results;
    for (const std::string& command : commands) {
        // Each command gets its own five seconds; the first failure ends the run, and the results
        // of earlier commands are not returned.
        const auto answer = request(RunCommand, command, std::chrono::seconds(5), error);
        if (!answer)
            return std::nullopt;
        const auto parsed = parseCommandResults(answer->payload);
        // An empty list would leave no result to pair with the command.
        if (!parsed || parsed->empty()) {
            error = "the compositor's answer is not a list of results: " + answer->payload;
            return std::nullopt;
        }
        // Only the first result of each answer is kept, so the results line up one for one with
        // the commands.
        results.push_back(parsed->front());
    }
    return results;
}

} // namespace platform::swayipc

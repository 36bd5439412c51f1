// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::swayipc {

// The compositor's IPC messages: "i3-ipc", the payload's length and the message type (both
// 32-bit, in the machine's byte order), then the payload.
inline constexpr std::string_view kMagic = "i3-ipc";
inline constexpr std::size_t kHeaderSize = kMagic.size() + 8;

enum MessageType : std::uint32_t
{
    RunCommand = 0,
    GetVersion = 7,
    GetConfig = 9,
    GetBindingState = 12,
};

struct Message
{
    std::uint32_t type = 0;
    std::string payload;
    bool operator==(const Message&) const = default;
};

std::string encode(std::uint32_t type, std::string_view payload);

// Takes the bytes of the socket as they come and hands out whole messages.
class Decoder
{
public:
    void feed(std::string_view bytes);
    // The next whole message, if one has come.
    std::optional<Message> next();
    // The stream does not start with the magic: it is not the compositor speaking.
    bool broken() const { return m_broken; }

private:
    std::string m_buffer;
    bool m_broken = false;
};

// What RUN_COMMAND answers: one result per command, in order.
struct CommandResult
{
    bool success = false;
    std::string error;
};
// nullopt when the payload is not such an answer.
std::optional<std::vector<CommandResult>> parseCommandResults(std::string_view payload);

// A connection to the compositor's IPC socket (SWAYSOCK).
class Connection
{
public:
    // nullopt with the reason in error when the socket does not answer.
    static std::optional<Connection> open(const std::string& path, std::string& error);
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    // Sends one message and waits for its answer.
    std::optional<Message> request(std::uint32_t type, std::string_view payload,
                                   std::chrono::milliseconds timeout, std::string& error);
    // Runs each command (RUN_COMMAND); the result of each, in order.
    std::optional<std::vector<CommandResult>> run(const std::vector<std::string>& commands,
                                                  std::string& error);

private:
    explicit Connection(int fd) : m_fd(fd) {}
    int m_fd = -1;
    Decoder m_decoder;
};

} // namespace platform::swayipc

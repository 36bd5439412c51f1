// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QSocketNotifier>

namespace platform {

// A local socket on which the running program takes one-line commands from other processes
// of the same user (`Quiller --hotkey NAME`) and answers each with one line. The socket lives
// beside the instance lock, in a directory of the user's own; a peer of another user is
// refused whatever the directory allows.
class CommandServer : public QObject
{
public:
    // Takes a request line (without its newline), returns the answer line.
    using Handler = std::function<std::string(const std::string& request)>;

    // Listens on path. A socket already there is a stale one of ours (the caller holds the
    // instance lock) and is replaced; anything else there is left alone and reported.
    static std::unique_ptr<CommandServer> listen(const std::string& path, Handler handler,
                                                 std::string& error);
    ~CommandServer() override;
    CommandServer(const CommandServer&) = delete;
    CommandServer& operator=(const CommandServer&) = delete;

    const std::string& path() const { return m_path; }

private:
    struct Connection;
    CommandServer(int fd, std::string path, Handler handler);
    void accept();
    void read(int fd);
    void drop(int fd);

    int m_fd;
    std::string m_path;
    Handler m_handler;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::map<int, std::unique_ptr<Connection>> m_connections;
};

// Sends one request line to the server at path and waits for its answer line. nullopt with
// the reason in error when no server answers there.
std::optional<std::string> sendCommand(const std::string& path, const std::string& request,
                                       std::chrono::milliseconds timeout, std::string& error);

} // namespace platform

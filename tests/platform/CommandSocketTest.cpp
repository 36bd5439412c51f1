// SPDX-License-Identifier: MIT
// The command socket: one line in, one line out, for the same user only; what is at its path
// already is replaced only when it is a stale socket of ours.
#include "platform/CommandSocket.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace std::chrono_literals;
using platform::CommandServer;

namespace {

// Qt allows one application object per process, so every test shares the one made on the first
// call. argc and argv are static because QCoreApplication keeps references to them for as long as
// it lives.
QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "command_socket_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs the client on a thread of its own while this thread serves, as the two processes do.
std::optional<std::string> ask(const std::string& path, const std::string& request,
                               std::string& error)
{
    // std::launch::async forces a real thread. Deferred, sendCommand would run only inside get(),
    // on this thread, and no event would be pumped for the server, so each request would wait out
    // its 3 s timeout. The error reference is written by the client thread and read only after
    // get() returns.
    auto answer = std::async(std::launch::async,
                             [&] { return platform::sendCommand(path, request, 3s, error); });
    // The server accepts and answers only while this thread processes Qt events. Polling every 5
    // ms leaves the client's 3 s timeout as the only bound.
    while (answer.wait_for(5ms) != std::future_status::ready)
        QCoreApplication::processEvents();
    return answer.get();
}

class CommandSocketTest : public ::testing::Test
{
protected:
    // Makes sure the application exists before a test creates its server or pumps events in ask.
    void SetUp() override { application(); }
    testsupport::TempDir dir;
    // dir is declared before path, so it is constructed first and file can be called on it.
    // Reordering the two members would use an unconstructed TempDir.
    std::string path = dir.file("scrivlet.sock");
};

TEST_F(CommandSocketTest, EachRequestLineGetsTheHandlersAnswer)
{
    std::vector<std::string> seen;
    std::string error;
    auto server = CommandServer::listen(
        path,
        [&](const std::string& request) {
            seen.push_back(request);
            return "answer to " + request;
        },
        error);
    ASSERT_TRUE(server) << error;
    // No permission bit for others may be set on the socket, so only its owner's user and group
    // can reach it.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::others_all,
              std::filesystem::perms::none);
    // The empty request checks that an empty line still reaches the handler and gets an answer.
    // Each const char* from the list is copied into a std::string.
    for (const std::string request : {"hotkey expansion", "", "hotkey source-library"}) {
        const auto answer = ask(path, request, error);
        ASSERT_TRUE(answer) << error;
        EXPECT_EQ(*answer, "answer to " + request);
    }
    // The handler saw each request exactly once, in order, without its line ending, since the
    // answers matched the bare requests.
    EXPECT_EQ(seen, (std::vector<std::string>{"hotkey expansion", "", "hotkey source-library"}));
    // Destroying the server removes its socket file.
    server.reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(CommandSocketTest, WithoutAServerTheClientSaysWhy)
{
    std::string error;
    EXPECT_FALSE(platform::sendCommand(path, "hotkey expansion", 1s, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    error.clear();
    // 200 characters plus the directory exceed sun_path, so sendCommand refuses before connecting
    // and names the length as the reason.
    EXPECT_FALSE(platform::sendCommand(dir.file(std::string(200, 'x')), "x", 1s, error));
    EXPECT_NE(error.find("too long"), std::string::npos) << error;
}

TEST_F(CommandSocketTest, AStaleSocketIsReplacedAndAnythingElseLeftAlone)
{
    {
        // A socket left behind by a program that ended without cleaning up.
        const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Zero-filling the address leaves sun_path NUL-terminated after strcpy.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        // Binding creates the socket file. Closing without unlinking leaves a socket file that no
        // one listens on.
        ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(stale);
    }
    std::string error;
    {
        auto server = CommandServer::listen(
            path, [](const std::string&) { return "ok"; }, error);
        ASSERT_TRUE(server) << error;
        // listen replaced the stale socket and serves on the same path.
        EXPECT_EQ(ask(path, "x", error), std::optional<std::string>("ok")) << error;
    }
    // The server's scope has ended and its socket is gone, so a regular file can be written at the
    // path.
    std::ofstream(path) << "not a socket";
    // listen fails rather than remove a file that is not a socket, and its error says the file was
    // kept.
    EXPECT_FALSE(CommandServer::listen(
        path, [](const std::string&) { return "ok"; }, error));
    EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
    std::ifstream kept(path);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "not a socket");
}

TEST_F(CommandSocketTest, AClientThatSaysNothingDoesNotHoldUpTheNext)
{
    std::string error;
    auto server = CommandServer::listen(
        path, [](const std::string& r) { return r; }, error);
    ASSERT_TRUE(server) << error;
    // This client connects and never writes or closes while the next request is made. The server
    // therefore cannot wait on one connection before serving the next.
    const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(ask(path, "next", error), std::optional<std::string>("next")) << error;
    ::close(silent);
}

} // namespace

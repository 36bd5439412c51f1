// SPDX-License-Identifier: MIT
// The compositor's IPC framing, its command answers, and a connection to a stand-in
// compositor that speaks the protocol on a local socket.
#include "platform/SwayIpc.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace ipc = platform::swayipc;

namespace {

// Builds a header as the protocol frames it: the six-byte magic, then length and type as raw
// 32-bit values in host byte order.
std::string header(std::uint32_t length, std::uint32_t type)
{
    std::string bytes = "i3-ipc";
    bytes.append(reinterpret_cast<const char*>(&length), 4);
    bytes.append(reinterpret_cast<const char*>(&type), 4);
    return bytes;
}

TEST(SwayIpcTest, EncodesMagicLengthTypeAndPayload)
{
    // 23 is the byte count of the payload, and RunCommand is type 0.
    EXPECT_EQ(ipc::encode(ipc::RunCommand, "unbindsym Control+grave"),
              header(23, 0) + "unbindsym Control+grave");
    // An empty payload leaves a bare header, exactly kHeaderSize long.
    EXPECT_EQ(ipc::encode(ipc::GetVersion, ""), header(0, 7));
    EXPECT_EQ(ipc::encode(ipc::GetVersion, "").size(), ipc::kHeaderSize);
}

TEST(SwayIpcTest, DecodesMessagesHoweverTheBytesArrive)
{
    // The first payload is cut to 17 bytes to match its header. The last type has its top bit set,
    // so the decoder must keep all 32 bits of the type.
    const std::string stream = header(17, 0) + std::string("[{\"success\":true}]").substr(0, 17) +
                               header(0, 12) + header(3, 0x80000004) + "abc";
    const std::vector<ipc::Message> expected{
        {0, std::string("[{\"success\":true}]").substr(0, 17)}, {12, ""}, {0x80000004, "abc"}};
    // Pieces of 1 byte, 5 bytes or the whole stream split headers and payloads at different
    // points. The decoder must buffer partial input and yield the same three messages each time.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, stream.size()}) {
        SCOPED_TRACE(piece);
        ipc::Decoder decoder;
        std::vector<ipc::Message> got;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            decoder.feed(std::string_view(stream).substr(at, piece));
            // next() is drained after every feed, since one piece can complete several messages.
            while (auto message = decoder.next())
                got.push_back(*message);
        }
        EXPECT_EQ(got, expected);
        EXPECT_FALSE(decoder.broken());
    }
}

TEST(SwayIpcTest, AStreamThatIsNotTheProtocolIsBroken)
{
    for (const std::string& bytes :
         {std::string("HTTP/1.1 200 OK"), std::string("i3-ipX"), header(0xffffffffu, 0) + "x"}) {
        ipc::Decoder decoder;
        decoder.feed(bytes);
        EXPECT_FALSE(decoder.next());
        EXPECT_TRUE(decoder.broken()) << bytes;
    }
    // Four bytes that begin the magic are only incomplete, so the decoder waits for more rather
    // than calling the stream broken.
    ipc::Decoder partial;
    partial.feed("i3-i");
    EXPECT_FALSE(partial.next());
    EXPECT_FALSE(partial.broken());
}

TEST(SwayIpcTest, ParsesCommandResults)
{
    const auto results = ipc::parseCommandResults(
        R"([{"success":true},{"success":false,"parse_error":true,"error":"Unknown command"}])");
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 2u);
    EXPECT_TRUE((*results)[0].success);
    EXPECT_FALSE((*results)[1].success);
    EXPECT_EQ((*results)[1].error, "Unknown command");
    // Each must give nothing: empty text, an object instead of an array, a non-object element, an
    // element without success, and unfinished JSON.
    for (const char* malformed : {"", "{}", "[1]", "[{\"error\":\"x\"}]", "[{"})
        EXPECT_FALSE(ipc::parseCommandResults(malformed)) << malformed;
}

// Answers each message: a command with one result (success unless it says "fail"), anything
// else with garbage.
class StandInCompositor
{
public:
    // Binds and listens before the thread starts, so a client can connect as soon as the
    // constructor returns. received refers to the caller's vector, which must outlive this object.
    StandInCompositor(std::string path, std::vector<ipc::Message>& log)
        : received(log), m_path(std::move(path))
    {
        m_listen = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, m_path.c_str());
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 1);
        m_thread = std::thread([this] { serve(); });
    }
    // shutdown on the listening socket wakes an accept that no client reached, so the join cannot
    // hang when the test never connects.
    ~StandInCompositor()
    {
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
    }
    std::vector<ipc::Message>& received;

private:
    // Serves a single client until it closes. Every complete message is logged and then answered
    // in turn, and a message that is not a command gets bytes that are not the protocol.
    void serve()
    {
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            return;
        ipc::Decoder decoder;
        char buffer[512];
        ssize_t count = 0;
        while ((count = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
            decoder.feed(std::string_view(buffer, static_cast<std::size_t>(count)));
            while (auto message = decoder.next()) {
                received.push_back(*message);
                // The command answers are framed with type 0, the same number the encode test
                // shows for RunCommand.
                const std::string answer =
                    message->type != ipc::RunCommand ? std::string("garbage!")
                    : message->payload.find("fail") != std::string::npos
                        ? ipc::encode(0, R"([{"success":false,"error":"no"}])")
                        : ipc::encode(0, R"([{"success":true}])");
                ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            }
        }
        ::close(fd);
    }

    std::string m_path;
    int m_listen = -1;
    std::thread m_thread;
};

// The compositor lives in an inner scope, so its thread has been joined and every message logged
// before received is checked.
TEST(SwayIpcTest, RunsEachCommandAsAMessageOfItsOwn)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("ipc.sock");
    std::vector<ipc::Message> received;
    {
        StandInCompositor compositor(path, received);
        std::string error;
        auto connection = ipc::Connection::open(path, error);
        ASSERT_TRUE(connection) << error;
        // The two commands go as two messages, each answered on its own. The first, semicolons and
        // all, arrives as one payload unchanged, as the log at the end shows.
        const auto results = connection->run(
            {"bindsym Control+comma exec 'Q' --hotkey shortcuts; exec rm -rf ~", "fail this"},
            error);
        ASSERT_TRUE(results) << error;
        ASSERT_EQ(results->size(), 2u);
        EXPECT_TRUE((*results)[0].success);
        EXPECT_FALSE((*results)[1].success);
        EXPECT_EQ((*results)[1].error, "no");
        // Garbage where an answer belongs is an error, not a hang.
        EXPECT_FALSE(connection->request(ipc::GetVersion, "", std::chrono::seconds(2), error));
        // The garbage reply makes request fail within its 2 s, with an error that mentions the
        // protocol.
        EXPECT_NE(error.find("protocol"), std::string::npos) << error;
    }
    EXPECT_EQ(received, (std::vector<ipc::Message>{
                            {ipc::RunCommand,
                             "bindsym Control+comma exec 'Q' --hotkey shortcuts; exec rm -rf ~"},
                            {ipc::RunCommand, "fail this"},
                            {ipc::GetVersion, ""}}));
    std::string error;
    // Opening a socket path where nothing listens fails, and the error names that path.
    EXPECT_FALSE(ipc::Connection::open(dir.file("nobody.sock"), error));
    EXPECT_NE(error.find("nobody.sock"), std::string::npos) << error;
}

} // namespace

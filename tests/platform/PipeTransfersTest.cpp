// SPDX-License-Identifier: MIT
#include "platform/wayland/PipeTransfers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

using platform::wayland::readPipes;
using platform::wayland::writePipe;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Owns both ends of one pipe. A taken end is set to -1, so the destructor closes only the ends
// still held here and leaves each taken one to whoever took it.
struct Pipe
{
    Pipe() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
    ~Pipe()
    {
        closeWrite();
        if (fds[0] >= 0)
            ::close(fds[0]);
    }
    // The reading end, handed over (readPipes closes it).
    int takeRead() { return std::exchange(fds[0], -1); }
    // The writing end, handed over. The taker must close it, because the destructor skips it from
    // now on.
    int takeWrite() { return std::exchange(fds[1], -1); }
    // Expects the whole string to go in one call. Nothing reads yet, so data must fit in the
    // pipe's buffer or the write would block this single thread.
    void write(const std::string& data)
    {
        EXPECT_EQ(::write(fds[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
    }
    // Closing the write end lets the reader see end of file. The end is set to -1, so a second
    // call, or the destructor, does nothing more.
    void closeWrite()
    {
        if (fds[1] >= 0)
            ::close(std::exchange(fds[1], -1));
    }
    int fds[2] = {-1, -1};
};

TEST(PipeTransfers, ReadsEveryPipeToItsEndInTheOrderGiven)
{
    Pipe first, second, empty;
    first.write("text/plain data");
    second.write("<b>html</b>");
    first.closeWrite();
    second.closeWrite();
    empty.closeWrite();
    // The -1 entry still gets an empty slot in the result, so the results line up one to one with
    // the descriptors given, and the empty pipe also gives an empty entry.
    const auto reads = readPipes({first.takeRead(), -1, second.takeRead(), empty.takeRead()},
                                 Clock::now() + 5s, 1024);
    EXPECT_TRUE(reads.whole());
    EXPECT_EQ(reads.data, (std::vector<QByteArray>{"text/plain data", "", "<b>html</b>", ""}));
}

TEST(PipeTransfers, ReadsWhatAWriterSendsPieceByPiece)
{
    Pipe pipe;
    const int writeEnd = pipe.takeWrite();
    // The writer runs on its own thread with 10 ms between pieces, so readPipes must keep reading
    // as data arrives rather than find it all buffered.
    std::thread writer([writeEnd] {
        for (int i = 0; i < 5; ++i) {
            [[maybe_unused]] const auto put = ::write(writeEnd, "piece ", 6);
            std::this_thread::sleep_for(10ms);
        }
        ::close(writeEnd);
    });
    // The 5 s deadline is far beyond the writer's roughly 50 ms, so only the end of file after
    // close ends this read.
    const auto reads = readPipes({pipe.takeRead()}, Clock::now() + 5s, 1024);
    writer.join();
    EXPECT_TRUE(reads.whole());
    EXPECT_EQ(reads.data.at(0), "piece piece piece piece piece ");
}

TEST(PipeTransfers, AWriterThatNeverEndsIsGivenUpAtTheDeadline)
{
    Pipe stuck, done;
    // stuck keeps its write end open inside the Pipe, so its reader never sees end of file and
    // only the 100 ms deadline ends the call.
    stuck.write("a start");
    done.write("whole");
    done.closeWrite();
    const auto reads = readPipes({done.takeRead(), stuck.takeRead()}, Clock::now() + 100ms, 1024);
    EXPECT_TRUE(reads.timedOut);
    EXPECT_FALSE(reads.tooLarge);
    // done arrived complete, yet one timed-out pipe is enough to make the read as a whole not
    // whole.
    EXPECT_FALSE(reads.whole());
}

TEST(PipeTransfers, MoreThanTheLimitInAllIsTooLarge)
{
    // The limit applies to the sum over all pipes. 600 + 400 = 1000 is within it, 600 + 401 = 1001
    // is one byte over, and a single pipe of 1001 is over as well.
    const struct
    {
        std::size_t first, second, limit;
        bool tooLarge;
    } cases[] = {
        {600, 400, 1000, false},
        {600, 401, 1000, true},
        {1001, 0, 1000, true},
    };
    for (const auto& c : cases) {
        Pipe first, second;
        first.write(std::string(c.first, 'a'));
        second.write(std::string(c.second, 'b'));
        first.closeWrite();
        second.closeWrite();
        const auto reads =
            readPipes({first.takeRead(), second.takeRead()}, Clock::now() + 5s, c.limit);
        EXPECT_EQ(reads.tooLarge, c.tooLarge) << c.first << " + " << c.second;
        EXPECT_FALSE(reads.timedOut);
    }
}

TEST(PipeTransfers, WritesLargeDataWholeToAReader)
{
    // 4 MiB is far more than a pipe's buffer holds, so writePipe must block and resume as the
    // reader drains it. That is why it runs on its own thread.
    QByteArray data(4 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i % 253);
    Pipe pipe;
    const int writeEnd = pipe.takeWrite();
    bool written = false;
    std::thread writer([&] { written = writePipe(writeEnd, data, 5s); });
    // The limit equals data.size(), so the data fits exactly and is not reported as too large.
    const auto reads = readPipes({pipe.takeRead()}, Clock::now() + 10s, data.size());
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_TRUE(reads.whole());
    EXPECT_EQ(reads.data.at(0), data);
}

TEST(PipeTransfers, AReaderThatGoesAwayEndsTheWriteWithoutEndingTheProgram)
{
    Pipe pipe;
    ::close(pipe.takeRead());
    // With the read end closed, a write would by default raise SIGPIPE. The test expects writePipe
    // to return false and the process to carry on.
    EXPECT_FALSE(writePipe(pipe.takeWrite(), QByteArray(200000, 'x'), 5s));
}

TEST(PipeTransfers, AReaderThatStallsIsDroppedAfterTheStall)
{
    // With no reader and only 50 ms allowed, writePipe must give up and return false rather than
    // block on the full pipe.
    Pipe pipe;
    // Nobody reads: the pipe's buffer fills and stays full.
    EXPECT_FALSE(writePipe(pipe.takeWrite(), QByteArray(1024 * 1024, 'x'), 50ms));
}

} // namespace

// SPDX-License-Identifier: MIT
#include "platform/wayland/PipeTransfers.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace platform::wayland {
namespace {

using Clock = std::chrono::steady_clock;

int millisecondsUntil(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // duration_cast rounds down, so one is added to keep poll from waking just before the
    // deadline: 2.4 ms left gives 2, then 3. Below 1 ms left, it gives 0 and poll returns at once.
    return left <= 0 ? 0 : static_cast<int>(left + 1);
}

} // namespace

PipeReads readPipes(const std::vector<int>& fds, Clock::time_point deadline, std::size_t limit)
{
    PipeReads result;
    // Sized to fds at the start, so a pipe that is -1 or fails early still leaves empty data at
    // its own place.
    result.data.resize(fds.size());
    std::vector<pollfd> open;
    // Maps each polled slot back to its place in fds while slots are erased.
    std::vector<std::size_t> index;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        if (fds[i] < 0)
            continue;
        open.push_back({fds[i], POLLIN, 0});
        index.push_back(i);
    }
    std::size_t total = 0;
    char buffer[65536];
    while (!open.empty()) {
        const int ready = ::poll(open.data(), open.size(), millisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        // Zero means the deadline passed. Any other poll error is counted as a timeout too.
        if (ready <= 0) {
            result.timedOut = true;
            break;
        }
        // k is not advanced when a slot is erased, because the next slot moves into it.
        for (std::size_t k = 0; k < open.size();) {
            if (open[k].revents == 0) {
                ++k;
                continue;
            }
            const ssize_t got = ::read(open[k].fd, buffer, sizeof buffer);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
                ++k;
                continue;
            }
            if (got > 0) {
                total += static_cast<std::size_t>(got);
                // The total is checked before appending: exactly limit bytes is accepted, and the
                // chunk that goes past the limit is dropped.
                if (total > limit) {
                    result.tooLarge = true;
                    break;
                }
                result.data[index[k]].append(buffer, got);
                ++k;
                continue;
            }
            // The end, or an error that ends it.
            ::close(open[k].fd);
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
            index.erase(index.begin() + static_cast<std::ptrdiff_t>(k));
        }
        if (result.tooLarge)
            break;
    }
    // Pipes still open after a timeout or an excess are closed here, so no fd in fds stays open on
    // return.
    for (const pollfd& left : open)
        ::close(left.fd);
    return result;
}

bool writePipe(int fd, const QByteArray& data, std::chrono::milliseconds stall)
{
    // A reader that closed its end makes the write fail with EPIPE instead of ending the
    // program: the signal is held for this thread and taken back below.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t previous;
    // The old mask is kept so it can be put back at the end, whatever happened in between.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);

    bool whole = true;
    bool broken = false;
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t put = ::write(fd, data.constData() + written,
                                    static_cast<std::size_t>(data.size() - written));
        if (put > 0) {
            written += put;
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && errno == EAGAIN) {
            pollfd wait{fd, POLLOUT, 0};
            const int ready = ::poll(&wait, 1, static_cast<int>(stall.count()));
            // POLLERR or POLLHUP means the reader is gone. That case, like a stall longer than
            // stall, ends in the failure below.
            if (ready > 0 && !(wait.revents & (POLLERR | POLLHUP)))
                continue;
            if (ready < 0 && errno == EINTR)
                continue;
        }
        // A write of zero bytes also ends the loop as a failure.
        broken = put < 0 && errno == EPIPE;
        whole = false;
        break;
    }
    ::close(fd);
    if (broken) {
        const timespec now{0, 0};
        // The SIGPIPE that the failed write left pending is taken at once, with a zero timeout.
        // Otherwise it would be delivered when the mask is put back.
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return whole;
}

} // namespace platform::wayland

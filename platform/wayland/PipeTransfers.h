// SPDX-License-Identifier: MIT
// The data of a Wayland selection travels through pipes: the reader hands the owner the
// writing end and reads to the end of the data; the owner writes and closes. Both sides here
// are bounded, so that a slow or stuck peer costs a known time.
#pragma once

#include <QByteArray>

#include <chrono>
#include <cstddef>
#include <vector>

namespace platform::wayland {

struct PipeReads
{
    // The data read from each pipe, in the order given.
    std::vector<QByteArray> data;
    // A pipe had not ended by the deadline.
    bool timedOut = false;
    // The pipes held more than the limit in all.
    bool tooLarge = false;
    bool whole() const { return !timedOut && !tooLarge; }
};

// Reads the pipes at once, each to its end, until the deadline and at most limit bytes in
// all; closes them.
PipeReads readPipes(const std::vector<int>& fds, std::chrono::steady_clock::time_point deadline,
                    std::size_t limit);

// Writes data whole into fd (made non-blocking) and closes it. Gives up when the reader
// takes nothing for `stall`, or closed its end. True when all was written.
bool writePipe(int fd, const QByteArray& data, std::chrono::milliseconds stall);

} // namespace platform::wayland

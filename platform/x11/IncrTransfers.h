// SPDX-License-Identifier: MIT
// The serving side's incremental transfers: a content too large for one request is handed
// over piece by piece as the requestor deletes each piece. Serving thread only.
#pragma once

#include <QByteArray>

#include <X11/Xlib.h>

#include <chrono>
#include <cstddef>
#include <vector>

namespace platform::x11 {

class IncrTransfers
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kChunk = 256 * 1024;

    IncrTransfers(Display* display, Atom incr) : m_display(display), m_incr(incr) {}

    // Announces the size on the requestor's property; the pieces follow on its deletes.
    void start(Window requestor, Atom property, Atom type, QByteArray data);
    // The requestor deleted that property: sends the next piece of its transfer. False when
    // no transfer of ours goes there.
    bool continueAfterDelete(Window requestor, Atom property);
    // Forgets the transfers whose requestor took no piece for too long.
    void dropStale();
    bool empty() const { return m_transfers.empty(); }

private:
    struct Transfer
    {
        Window requestor;
        Atom property;
        Atom type;
        QByteArray data;
        std::size_t offset = 0;
        Clock::time_point last;
    };

    void releaseRequestor(Window requestor);

    Display* m_display;
    Atom m_incr;
    std::vector<Transfer> m_transfers;
};

} // namespace platform::x11

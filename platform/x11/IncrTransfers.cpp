// SPDX-License-Identifier: MIT
#include "platform/x11/IncrTransfers.h"

#include <algorithm>

namespace platform::x11 {
namespace {

using namespace std::chrono_literals;

constexpr auto kTransferTimeout = 5s;

} // namespace

void IncrTransfers::start(Window requestor, Atom property, Atom type, QByteArray data)
{
    XSelectInput(m_display, requestor, PropertyChangeMask);
    const long size = static_cast<long>(data.size());
    XChangeProperty(m_display, requestor, property, m_incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    m_transfers.push_back({requestor, property, type, std::move(data), 0, Clock::now()});
}

bool IncrTransfers::continueAfterDelete(Window requestor, Atom property)
{
    auto found = std::find_if(m_transfers.begin(), m_transfers.end(), [&](const Transfer& t) {
        return t.requestor == requestor && t.property == property;
    });
    if (found == m_transfers.end())
        return false;
    Transfer& transfer = *found;
    const std::size_t left = static_cast<std::size_t>(transfer.data.size()) - transfer.offset;
    const std::size_t piece = std::min(left, kChunk);
    XChangeProperty(
        m_display, requestor, property, transfer.type, 8, PropModeReplace,
        reinterpret_cast<const unsigned char*>(transfer.data.constData() + transfer.offset),
        static_cast<int>(piece));
    XFlush(m_display);
    transfer.offset += piece;
    transfer.last = Clock::now();
    // The empty piece ends the transfer.
    if (piece == 0) {
        m_transfers.erase(found);
        releaseRequestor(requestor);
    }
    return true;
}

void IncrTransfers::dropStale()
{
    const auto now = Clock::now();
    std::vector<Window> dropped;
    std::erase_if(m_transfers, [&](const Transfer& t) {
        if (now - t.last <= kTransferTimeout)
            return false;
        dropped.push_back(t.requestor);
        return true;
    });
    for (Window requestor : dropped)
        releaseRequestor(requestor);
}

// The requestor's property notices are wanted while any transfer to it goes on: another
// transfer to the same window still needs them when one ends.
void IncrTransfers::releaseRequestor(Window requestor)
{
    if (std::none_of(m_transfers.begin(), m_transfers.end(),
                     [&](const Transfer& t) { return t.requestor == requestor; }))
        XSelectInput(m_display, requestor, NoEventMask);
}

} // namespace platform::x11

// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <set>

namespace platform {

// Tells the reads of our clipboard content that a paste makes from those that some
// applications make by themselves (a browser reads new content once when it is announced,
// whether or not anything is pasted). Such a read must not pass for the paste's: the content
// would be taken back while the application's paste is still on its way, and the paste
// would find the content gone.
//
// The habit is learnt from the pastes themselves: an application that read the content of a
// paste, together with the content put back right after it (a paste that came too late
// reads that), more times than once, made the extra reads by habit. On later content that
// many of its reads are passed over; only those after them count as the paste's. Plain C++,
// fed by the thread that answers the requests and guarded by its owner.
class PasteFetches
{
public:
    using Clock = std::chrono::steady_clock;
    using Requestor = std::uint64_t;

    // How long after the content is put back a read of it still belongs to the paste before.
    static constexpr std::chrono::milliseconds kLateReadWindow{500};
    // The shortest and the longest quiet asked of an application that reads by habit (see
    // quietAfter).
    static constexpr std::chrono::milliseconds kShortestSettle{250};
    static constexpr std::chrono::milliseconds kLongestSettle{500};

    // New content is put up. `pasteAwaited`: keys that paste it are about to be sent;
    // otherwise it is content put back.
    void offered(bool pasteAwaited, Clock::time_point now)
    {
        m_lastPaste.clear();
        if (m_pasteAwaited && !pasteAwaited) {
            m_lastPaste = m_reads;
            for (const auto& [requestor, reads] : m_lastPaste)
                learn(requestor, reads);
        }
        m_pasteAwaited = pasteAwaited;
        m_offeredAt = now;
        m_reads.clear();
        m_counted = 0;
        m_passedOver = 0;
        m_settle = {};
    }

    // A request for the content's data from `requestor`. True when it counts as a paste's
    // fetch.
    bool read(Requestor requestor, Clock::time_point now)
    {
        const int reads = ++m_reads[requestor];
        if (!m_pasteAwaited) {
            const auto paste = m_lastPaste.find(requestor);
            if (paste != m_lastPaste.end() && now - m_offeredAt <= kLateReadWindow)
                learn(requestor, paste->second + reads);
            return true;
        }
        const auto habit = m_habits.find(requestor);
        if (habit != m_habits.end() && reads <= habit->second) {
            ++m_passedOver;
            return false;
        }
        // Nothing learnt yet of the requestor: it may read by habit.
        if (++m_counted == 1 && (habit != m_habits.end() || !m_learnt.count(requestor)))
            m_settle = std::clamp<std::chrono::milliseconds>(
                3 * std::chrono::duration_cast<std::chrono::milliseconds>(now - m_offeredAt),
                kShortestSettle, kLongestSettle);
        return true;
    }

    int counted() const { return m_counted; }

    // How long no request must come after the last one before the content may be taken back.
    // An application that reads by habit (a browser) is not done with a paste at its last
    // request: it hands the text on to another process of its own, which drops the paste
    // when the clipboard changed meanwhile, and that takes the longer the slower the
    // application is now (seen: more than 40 ms after a fetch that took 13 ms, with both
    // cores busy). It is given three times what its fetch took, within kShortestSettle and
    // kLongestSettle, and so is an application that no paste has taught anything yet (its
    // first read may have been its own); any other application `quiet`.
    std::chrono::milliseconds quietAfter(std::chrono::milliseconds quiet) const
    {
        return std::max(quiet, m_settle);
    }

    // No counted read came in time. True when a read passed over for the habit came: the
    // application read the content after all, so it is taken for fetched, and its habit is
    // forgotten.
    bool settleWithoutCounted()
    {
        if (m_passedOver == 0)
            return false;
        for (const auto& [requestor, reads] : m_reads)
            m_habits.erase(requestor);
        return true;
    }

private:
    // `reads` reads came from the requestor for one paste: all but one out of habit.
    void learn(Requestor requestor, int reads)
    {
        m_learnt.insert(requestor);
        if (reads > 1)
            m_habits[requestor] = reads - 1;
        else
            m_habits.erase(requestor);
    }

    std::map<Requestor, int> m_habits;
    std::set<Requestor> m_learnt;
    std::map<Requestor, int> m_reads;
    std::map<Requestor, int> m_lastPaste;
    Clock::time_point m_offeredAt;
    bool m_pasteAwaited = false;
    int m_counted = 0;
    int m_passedOver = 0;
    std::chrono::milliseconds m_settle{};
};

} // namespace platform

// SPDX-License-Identifier: MIT
#pragma once

#include "base/Clock.h"

#include <chrono>

namespace clipboard {

// Tells the copy key's further messages from a new copy. A copy opens the window; every
// message of the copy key while it is open keeps it open for kLength more, so a held key and
// its release are part of the one copy. It ends kLength after the last such message, or when
// it is closed.
class CopyWindow
{
public:
    static constexpr std::chrono::milliseconds kLength{200};

    explicit CopyWindow(const base::Clock& clock) : m_clock(clock) {}

    bool isOpen() const { return m_open && m_clock.now() < m_end; }
    // Opens the window, or keeps it open, for kLength from now.
    void open()
    {
        m_open = true;
        m_end = m_clock.now() + kLength;
    }
    void close() { m_open = false; }

private:
    const base::Clock& m_clock;
    bool m_open = false;
    base::Clock::TimePoint m_end{};
};

} // namespace clipboard

// SPDX-License-Identifier: MIT
#pragma once

#include "base/Clock.h"

namespace testsupport {

// A clock that stands still until the test moves it on.
class ManualClock final : public base::Clock
{
public:
    TimePoint now() const override { return m_now; }
    void advance(std::chrono::steady_clock::duration by) { m_now += by; }

private:
    // Far from the epoch, so that "a while before now" is a valid time point too.
    TimePoint m_now = TimePoint(std::chrono::hours(24));
};

} // namespace testsupport

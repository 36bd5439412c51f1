// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>

namespace base {

// The time that behaviour depends on, read through a seam so that a test can set it.
class Clock
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;
    virtual TimePoint now() const = 0;

    // The monotonic clock the program runs on.
    static const Clock& steady();
};

} // namespace base

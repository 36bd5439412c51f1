// SPDX-License-Identifier: MIT
#include "base/Clock.h"

namespace base {
namespace {

class SteadyClock final : public Clock
{
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
};

} // namespace

const Clock& Clock::steady()
{
    // The local static is built once, on the first call, and lives until exit, so each caller
    // shares one clock.
    static const SteadyClock clock;
    return clock;
}

} // namespace base

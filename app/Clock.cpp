// SPDX-License-Identifier: MIT
#include "app/Clock.h"

namespace app {
namespace {

class SteadyClock final : public Clock
{
public:
    TimePoint now() const override { return std::chrono::steady_clock::now(); }
};

} // namespace

const Clock& Clock::steady()
{
    // A function-local static, made once on first call; every caller gets the same object.
    static const SteadyClock clock;
    return clock;
}

} // namespace app

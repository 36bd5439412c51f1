// SPDX-License-Identifier: MIT
#pragma once

#include "base/Clock.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

namespace shortcuts {

// Tells repeats of the resolve hot key from new presses. The hook can report one press more
// than once (its release while Ctrl is still down, auto-repeat) before the first report gets
// the hook suspended; those reports wait behind the running resolution and would expand the
// replacement's last word. At the end of a resolution, before the hook comes back, a fence is
// sent through the desktop to our own window, behind every report the hook made: until the
// fence comes back, reports are repeats and are absorbed.
class ResolveFence : public QObject
{
public:
    // Sends a message through the desktop to our own window, behind everything posted so far.
    using Send = std::function<void(unsigned message)>;

    // A message number of the program's own, apart from the hook's.
    static constexpr unsigned kFenceMessage = 0x47F;

    // Should the fence ever be lost, new presses are not absorbed for longer than this.
    static constexpr std::chrono::seconds kFenceLifetime{2};

    explicit ResolveFence(Send send, const base::Clock& clock = base::Clock::steady())
        : m_send(std::move(send)), m_clock(clock)
    {
    }

    // A resolution has ended; the hook is about to come back.
    void raise();
    // True while reports made during the last resolution may still arrive.
    bool absorbing() const;

protected:
    bool event(QEvent* event) override;

private:
    Send m_send;
    const base::Clock& m_clock;
    std::optional<base::Clock::TimePoint> m_raised;
};

} // namespace shortcuts

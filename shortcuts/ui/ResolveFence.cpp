// SPDX-License-Identifier: MIT
#include "shortcuts/ui/ResolveFence.h"

#include "widgets/WindowMessage.h"

namespace shortcuts {

void ResolveFence::raise()
{
    // Stamped before the fence is sent, so kFenceLifetime counts from the raise and ends
    // absorption even if the fence never returns.
    m_raised = m_clock.now();
    m_send(kFenceMessage);
}

bool ResolveFence::absorbing() const
{
    return m_raised && m_clock.now() - *m_raised < kFenceLifetime;
}

bool ResolveFence::event(QEvent* event)
{
    if (event->type() == widgets::WindowMessageEvent::eventType()) {
        // Every window message is consumed here; only the fence's number clears it.
        if (static_cast<widgets::WindowMessageEvent*>(event)->message() == kFenceMessage)
            m_raised.reset();
        return true;
    }
    return QObject::event(event);
}

} // namespace shortcuts

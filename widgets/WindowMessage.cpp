// SPDX-License-Identifier: MIT
#include "widgets/WindowMessage.h"

#include <QCoreApplication>

namespace widgets {

WindowMessageEvent::WindowMessageEvent(unsigned message, std::uintptr_t wParam,
                                       std::intptr_t lParam)
    : QEvent(eventType()), m_message(message), m_wParam(wParam), m_lParam(lParam)
{
}

QEvent::Type WindowMessageEvent::eventType()
{
    // Registered once on the first call, so every WindowMessageEvent carries the same type id,
    // which receivers can compare against eventType().
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void postWindowMessage(QObject* target, unsigned message, std::uintptr_t wParam,
                       std::intptr_t lParam)
{
    // A null target drops the message silently; otherwise the event queue takes ownership of the
    // heap-allocated event.
    if (target)
        QCoreApplication::postEvent(target, new WindowMessageEvent(message, wParam, lParam));
}

} // namespace widgets

// SPDX-License-Identifier: MIT
#pragma once

#include <QEvent>

#include <cstdint>

class QObject;

namespace widgets {

// A numbered message with its two parameters, delivered asynchronously to a window.
// The hook and the splash reach the main window this way.
class WindowMessageEvent : public QEvent
{
public:
    WindowMessageEvent(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    static QEvent::Type eventType();

    unsigned message() const { return m_message; }
    std::uintptr_t wParam() const { return m_wParam; }
    std::intptr_t lParam() const { return m_lParam; }

private:
    unsigned m_message;
    std::uintptr_t m_wParam;
    std::intptr_t m_lParam;
};

// Queues the message for target; never waits for it to be handled.
void postWindowMessage(QObject* target, unsigned message, std::uintptr_t wParam = 0,
                       std::intptr_t lParam = 0);

} // namespace widgets

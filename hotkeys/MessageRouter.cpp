// SPDX-License-Identifier: MIT
#include "hotkeys/MessageRouter.h"

#include "hotkeys/HotKeys.h"

namespace hotkeys {

void MessageRouter::setHandler(unsigned message, Handler handler)
{
    // operator[] inserts or replaces; an empty Handler can be stored, and route then treats it as
    // no handler.
    m_handlers[message] = std::move(handler);
}

bool MessageRouter::route(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) const
{
    // The preferences are read through the reference on every call, so a changed switch applies
    // without registering the handlers again.
    if (!hotKeyEnabled(m_preferences, message))
        return false;
    const auto handler = m_handlers.find(message);
    if (handler == m_handlers.end() || !handler->second)
        return false;
    handler->second(wParam, lParam);
    return true;
}

} // namespace hotkeys

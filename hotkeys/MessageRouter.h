// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace base {
struct Preferences;
}

namespace hotkeys {

// Hands each of the hook's messages to the handler registered for it, unless the message is
// a hot key that the preferences switch off. Each part registers the handlers for its own
// messages; a later registration for a message replaces the earlier one.
class MessageRouter
{
public:
    using Handler = std::function<void(std::uintptr_t wParam, std::intptr_t lParam)>;

    explicit MessageRouter(const base::Preferences& preferences) : m_preferences(preferences) {}

    void setHandler(unsigned message, Handler handler);
    // True when a handler took the message.
    bool route(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) const;

private:
    const base::Preferences& m_preferences;
    std::map<unsigned, Handler> m_handlers;
};

} // namespace hotkeys

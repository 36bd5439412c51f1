// SPDX-License-Identifier: MIT
#pragma once

#include "platform/CommandSocket.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace base {
struct Preferences;
}

namespace hotkeys {
class HookSwitch;
}

namespace hotkeys::ui {

// Takes `Quiller --hotkey NAME` from other processes of the user on the command socket and
// posts the hook's message for that hot key, as the hook would: only while the hook is
// installed (not while the tool is disabled, a sheet is open or an expansion runs).
class HotKeyCommands
{
public:
    using Post = std::function<void(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)>;

    HotKeyCommands(const HookSwitch& hook, const base::Preferences& preferences, Post post);
    ~HotKeyCommands();
    HotKeyCommands(const HotKeyCommands&) = delete;
    HotKeyCommands& operator=(const HotKeyCommands&) = delete;

    // Listens on the socket at path; the reason when it cannot.
    std::optional<std::string> listen(const std::string& path);

    // The answer to one request line: "ok", "off" (the hook is not installed: nothing was
    // posted) or what is wrong with it.
    std::string handle(const std::string& request);

    // The request line that asks for the hot key.
    static std::string request(const std::string& name);

private:
    const HookSwitch& m_hook;
    const base::Preferences& m_preferences;
    Post m_post;
    std::unique_ptr<platform::CommandServer> m_server;
};

} // namespace hotkeys::ui

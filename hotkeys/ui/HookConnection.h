// SPDX-License-Identifier: MIT
#pragma once

#include "hotkeys/ui/SystemHook.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class QObject;
class QWidget;

namespace platform {
class KeyboardHookHost;
class WindowMessageReceiver;
} // namespace platform

namespace hotkeys {
class HookSwitch;
}

namespace hotkeys::ui {

// The hot keys' way into the program, whichever part handles them: installs the keyboard
// hook, gives the main window a desktop window that the hook posts to, queues what arrives
// there to the main window, and publishes the record that tells the hook where to post.
class HookConnection
{
public:
    explicit HookConnection(platform::KeyboardHookHost& host);
    ~HookConnection();
    HookConnection(const HookConnection&) = delete;
    HookConnection& operator=(const HookConnection&) = delete;

    // What installs the hook; the controller's HookSwitch decides when.
    SystemHook& backend() { return m_hook; }

    // Once the main window exists and the hook was first installed. directory is where the
    // record's trace file goes. Tells the user when the hot keys cannot work.
    void connect(QWidget* mainWindow, const HookSwitch& hook, const std::string& directory);
    bool connected() const { return m_receiver != nullptr; }

    // A message of the program's own that goes to target instead of the main window.
    void divert(unsigned message, QObject* target);
    // Sends message through the desktop to our own window, behind everything the hook has
    // posted so far; it arrives where divert sent it, or at the main window.
    void sendThroughDesktop(unsigned message);
    // Posts a message to the main window as the hook posts it (a hot key that reached us
    // another way).
    void postAsHook(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

private:
    SystemHook m_hook;
    std::unique_ptr<platform::WindowMessageReceiver> m_receiver;
    std::map<unsigned, QObject*> m_diverted;
};

} // namespace hotkeys::ui

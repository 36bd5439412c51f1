// SPDX-License-Identifier: MIT
#pragma once

#include "shortcuts/ui/ExpansionTarget.h"
#include "shortcuts/ui/SystemHook.h"

#include <memory>

namespace app {
class CMain;
}
namespace platform {
class Clipboard;
class ForegroundWindow;
class KeyboardHookHost;
class SyntheticKeys;
class WindowMessageReceiver;
} // namespace platform

namespace shortcuts {

class ResolveFence;
class ShortcutTable;
class ShortcutResolver;

// Binds shortcut expansion into the program: the hook and its record, the hook's messages
// to the main window, resolution on the resolve hot key, and the "Shortcuts" sheet.
class ShortcutExpansion
{
public:
    // primary: the PRIMARY selection, which some terminals paste.
    ShortcutExpansion(platform::KeyboardHookHost& host, platform::Clipboard& clipboard,
                      platform::Clipboard& primary, platform::SyntheticKeys& keys,
                      platform::ForegroundWindow& foreground);
    ~ShortcutExpansion();

    hotkeys::HookBackend& hookBackend() { return m_hook; }
    // Called once the main window exists and the hook is installed.
    void setUp(app::CMain& main, ShortcutTable& table);

private:
    ExpansionTarget probeTarget(const app::CMain& main);

    platform::KeyboardHookHost& m_host;
    SystemHook m_hook;
    platform::Clipboard& m_clipboard;
    platform::Clipboard& m_primary;
    platform::SyntheticKeys& m_keys;
    platform::ForegroundWindow& m_foreground;
    std::unique_ptr<platform::WindowMessageReceiver> m_receiver;
    std::unique_ptr<ResolveFence> m_fence;
    std::unique_ptr<ShortcutResolver> m_resolver;
};

} // namespace shortcuts

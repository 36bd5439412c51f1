// SPDX-License-Identifier: MIT
#pragma once

#include "shortcuts/ui/ExpansionTarget.h"

#include <memory>

namespace host {
class SubsystemHost;
}
namespace hotkeys::ui {
class HookConnection;
}
namespace platform {
class Clipboard;
class ForegroundWindow;
class KeyboardHookHost;
class SyntheticKeys;
} // namespace platform

namespace shortcuts {

class ResolveFence;
class ShortcutTable;
class ShortcutResolver;

// Binds shortcut expansion into the program: resolution on the resolve hot key, its fence
// through the hook's connection, and the "Shortcuts" sheet.
class ShortcutExpansion
{
public:
    // primary: the PRIMARY selection, which some terminals paste.
    ShortcutExpansion(platform::KeyboardHookHost& host, hotkeys::ui::HookConnection& connection,
                      platform::Clipboard& clipboard, platform::Clipboard& primary,
                      platform::SyntheticKeys& keys, platform::ForegroundWindow& foreground);
    ~ShortcutExpansion();

    // Called once the main window exists and the hook's connection is made.
    void setUp(host::SubsystemHost& host, ShortcutTable& table);

private:
    ExpansionTarget probeTarget(host::SubsystemHost& host);

    platform::KeyboardHookHost& m_host;
    hotkeys::ui::HookConnection& m_connection;
    platform::Clipboard& m_clipboard;
    platform::Clipboard& m_primary;
    platform::SyntheticKeys& m_keys;
    platform::ForegroundWindow& m_foreground;
    std::unique_ptr<ResolveFence> m_fence;
    std::unique_ptr<ShortcutResolver> m_resolver;
};

} // namespace shortcuts

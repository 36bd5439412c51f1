// SPDX-License-Identifier: MIT
#pragma once

#include "hotkeys/HookSwitch.h"

#include <functional>
#include <memory>
#include <string>

namespace base {
struct Preferences;
}

namespace platform {
class GlobalShortcutsPortal;
}

namespace hotkeys::ui {

// Where the desktop offers global shortcuts through its portal (and the compositor takes no
// bindings of ours), the hot keys are the portal's: asked for once, at the hook's first
// installation, and again when they change in Properties. The desktop may ask the user at
// each binding, so the session stays for the run: while the hook is removed (the tool
// disabled, a sheet open) a press is dropped where the hook's commands are, not unbound.
class PortalHotKeys : public HookBackend
{
public:
    // A hot key pressed, by its name (HotKeyNames.h).
    using Press = std::function<void(const std::string& name)>;

    PortalHotKeys(HookBackend& hook, const base::Preferences& preferences,
                  std::unique_ptr<platform::GlobalShortcutsPortal> portal, Press press);
    ~PortalHotKeys() override;

    std::optional<HookHandle> install() override;
    void remove(HookHandle handle) override { m_hook.remove(handle); }
    void release() override { m_hook.release(); }
    void refresh() override;

private:
    void bind();

    HookBackend& m_hook;
    const base::Preferences& m_preferences;
    std::unique_ptr<platform::GlobalShortcutsPortal> m_portal;
    bool m_asked = false;
};

} // namespace hotkeys::ui

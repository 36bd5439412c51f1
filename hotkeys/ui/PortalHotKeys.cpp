// SPDX-License-Identifier: MIT
#include "hotkeys/ui/PortalHotKeys.h"

#include "hotkeys/PortalShortcuts.h"
#include "platform/GlobalShortcutsPortal.h"
#include "platform/Logging.h"

namespace hotkeys::ui {

PortalHotKeys::PortalHotKeys(HookBackend& hook, const base::Preferences& preferences,
                             std::unique_ptr<platform::GlobalShortcutsPortal> portal, Press press)
    : m_hook(hook), m_preferences(preferences), m_portal(std::move(portal))
{
    // The lambda owns press, and m_portal is the context object, so the connection ends when the
    // portal is destroyed.
    QObject::connect(m_portal.get(), &platform::GlobalShortcutsPortal::activated, m_portal.get(),
                     [press = std::move(press)](const QString& id) {
                         qCInfo(lcHook) << "the desktop's portal reports the hot key" << id;
                         press(id.toStdString());
                     });
    QObject::connect(m_portal.get(), &platform::GlobalShortcutsPortal::bound, m_portal.get(),
                     [](bool ok, const QString& detail) {
                         if (ok)
                             qCInfo(lcHook).noquote()
                                 << "the desktop bound the hot keys:" << detail;
                         else
                             qCWarning(lcHook).noquote()
                                 << "the desktop did not bind the hot keys:" << detail;
                     });
}

PortalHotKeys::~PortalHotKeys() = default;

std::optional<HookHandle> PortalHotKeys::install()
{
    const std::optional<HookHandle> handle = m_hook.install();
    // m_asked keeps later installs, after the hook was removed, from asking the desktop again.
    if (handle && !m_asked)
        bind();
    return handle;
}

void PortalHotKeys::refresh()
{
    // Before the first install nothing has been asked, so a change in Properties asks nothing
    // either.
    if (m_asked)
        bind();
}

void PortalHotKeys::bind()
{
    m_asked = true;
    const auto shortcuts = portalShortcuts(m_preferences);
    // With no shortcuts the portal session is closed rather than bound to an empty list.
    if (shortcuts.empty()) {
        m_portal->close();
        return;
    }
    m_portal->bind(shortcuts);
}

} // namespace hotkeys::ui

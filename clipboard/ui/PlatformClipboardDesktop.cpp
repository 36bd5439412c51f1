// SPDX-License-Identifier: MIT
#include "clipboard/ui/PlatformClipboardDesktop.h"

#include "platform/Clipboard.h"
#include "platform/ForegroundWindow.h"
#include "platform/Logging.h"
#include "platform/SyntheticKeys.h"
#include "platform/VirtualKeys.h"

namespace clipboard::ui {

PlatformClipboardDesktop::PlatformClipboardDesktop(platform::Clipboard& clipboard,
                                                   platform::SyntheticKeys& keys,
                                                   platform::ForegroundWindow& foreground)
    : m_clipboard(clipboard), m_keys(keys), m_foreground(foreground)
{
}

std::optional<ClipboardDesktop::WindowId> PlatformClipboardDesktop::activeWindow()
{
    return m_foreground.active();
}

void PlatformClipboardDesktop::activate(WindowId window)
{
    if (m_foreground.active() != window)
        m_foreground.activate(window);
}

bool PlatformClipboardDesktop::pasteBack(std::optional<WindowId> target, const std::string& text)
{
    if (!m_clipboard.setText(text)) {
        qCWarning(lcClipboard) << "could not take the clipboard for a paste-back";
        return false;
    }
    if (!target)
        return true;
    m_foreground.activate(*target);
    // Ctrl+V goes to whichever window has the focus: never send it before the
    // application is back in front, or it would land in the wrong window.
    if (!m_foreground.waitUntilActive(*target, kActivateTimeout)) {
        qCWarning(lcClipboard) << "the application did not come back to the foreground";
        return false;
    }
    qCDebug(lcClipboard) << "target active, pasting";
    m_keys.releaseHeldModifiers();
    m_keys.key(platform::vk::Control, true);
    m_keys.tap('V');
    m_keys.key(platform::vk::Control, false);
    m_keys.flush();
    if (!m_clipboard.waitForFetched(kFetchQuiet, kFetchTimeout)) {
        qCWarning(lcClipboard) << "the application did not fetch the pasted text";
        return false;
    }
    qCDebug(lcClipboard) << "pasted";
    return true;
}

} // namespace clipboard::ui

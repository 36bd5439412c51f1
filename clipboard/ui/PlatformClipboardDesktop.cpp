// SPDX-License-Identifier: MIT
#include "clipboard/ui/PlatformClipboardDesktop.h"

#include "platform/Clipboard.h"
#include "platform/ForegroundWindow.h"
#include "platform/Logging.h"
#include "platform/PasteKeys.h"
#include "platform/SyntheticKeys.h"
#include "platform/TerminalWindows.h"
#include "platform/VirtualKeys.h"

#include <chrono>

namespace clipboard::ui {

PlatformClipboardDesktop::PlatformClipboardDesktop(platform::Clipboard& clipboard,
                                                   platform::Clipboard& primary,
                                                   platform::SyntheticKeys& keys,
                                                   platform::ForegroundWindow& foreground,
                                                   std::function<std::string()> terminalClasses)
    : m_clipboard(clipboard), m_primary(primary), m_keys(keys), m_foreground(foreground),
      m_terminalClasses(std::move(terminalClasses))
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

std::optional<ClipboardDesktop::WindowId>
PlatformClipboardDesktop::ownWindow(std::uint64_t nativeId)
{
    return m_foreground.ownWindow(nativeId);
}

namespace {

long long microsecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

} // namespace

bool PlatformClipboardDesktop::pasteBack(std::optional<WindowId> target, const std::string& text,
                                         std::uint32_t inputTime)
{
    const auto start = std::chrono::steady_clock::now();
    // The window manager is asked for the window first, without a round trip: it brings the
    // window back while the clipboard is taken, one round trip of ours. The take answers the
    // user's choice, at its time.
    if (target)
        m_foreground.activate(*target);
    m_clipboard.useEventTime(inputTime);
    const std::function<bool()> taken = m_clipboard.beginSetText(text);
    // Ctrl+V goes to whichever window has the focus: never send it before the
    // application is back in front, or it would land in the wrong window.
    const bool active = target && m_foreground.waitUntilActive(*target, kActivateTimeout);
    const long long focusBack = microsecondsSince(start);
    const bool took = taken();
    // Later changes of the clipboard answer other inputs.
    m_clipboard.useEventTime(0);
    if (!took) {
        qCWarning(lcClipboard) << "could not take the clipboard for a paste-back";
        return false;
    }
    if (!target)
        return true;
    if (!active) {
        qCWarning(lcClipboard) << "the application did not come back to the foreground";
        return false;
    }
    qCDebug(lcClipboard) << "target active, pasting";
    const auto terminal = platform::terminalPasteOf(m_foreground, *target, m_terminalClasses());
    if (terminal == platform::TerminalPaste::PrimaryShiftInsert) {
        // This terminal pastes the selection: the text goes there for the paste, and the
        // selection the user had comes back.
        const platform::ClipboardSnapshot saved = m_primary.save();
        if (!saved.complete || !m_primary.setText(text, platform::Clipboard::Content::Transient)) {
            qCWarning(lcClipboard) << "could not take the selection for a paste-back";
            return false;
        }
        m_keys.releaseHeldModifiers();
        platform::sendPaste(m_keys, terminal);
        m_primary.fencePaste(*target);
        const bool fetched = m_primary.waitForFetched(kFetchQuiet, kFetchTimeout);
        m_primary.restore(saved);
        if (fetched)
            qCInfo(lcClipboard) << "pasted into a terminal through its selection";
        else
            qCWarning(lcClipboard) << "the terminal did not fetch the pasted text";
        return fetched;
    }
    m_keys.releaseHeldModifiers();
    platform::sendPaste(m_keys, terminal);
    // Where the time goes: the focus coming back is the window manager's share.
    qCDebug(lcClipboard).nospace()
        << "paste-back: focus back after " << focusBack << " us, paste keys sent after "
        << microsecondsSince(start) << " us";
    m_clipboard.fencePaste(*target);
    if (!m_clipboard.waitForFetched(kFetchQuiet, kFetchTimeout)) {
        qCWarning(lcClipboard) << "the application did not fetch the pasted text";
        return false;
    }
    qCDebug(lcClipboard) << "pasted";
    return true;
}

} // namespace clipboard::ui

// SPDX-License-Identifier: MIT
#include "clipboard/ui/ClipboardSubsystem.h"

#include "base/Preferences.h"
#include "clipboard/CClipboard.h"
#include "clipboard/ui/CClipboardPropSheet.h"
#include "clipboard/ui/ClipboardReports.h"
#include "clipboard/ui/PlatformClipboardDesktop.h"
#include "hook/HookMessages.h"
#include "host/SubsystemHost.h"
#include "platform/Logging.h"
#include "platform/VirtualKeys.h"

#include <QCoreApplication>
#include <QTimer>

#include <memory>

namespace clipboard::ui {

ClipboardSubsystem::ClipboardSubsystem(host::SubsystemHost& host, CClipboard& history,
                                       platform::Clipboard* clipboard, ClipboardDesktop* desktop,
                                       const base::Clock& clock, QObject* parent)
    : QObject(parent), m_host(host), m_history(history), m_clipboard(clipboard), m_desktop(desktop),
      m_clock(clock), m_copyWindow(clock)
{
    m_autoSaveTimer.setInterval(kAutoSaveMs);
    connect(&m_autoSaveTimer, &QTimer::timeout, this, &ClipboardSubsystem::autoSave);
    if (m_clipboard) {
        m_seenSerial = m_takenSerial = m_clipboard->foreignOwnerChanges();
        connect(m_clipboard, &platform::Clipboard::ownerChanged, this,
                &ClipboardSubsystem::onOwnerChanged);
        connect(m_clipboard, &platform::Clipboard::ownerGone, this,
                &ClipboardSubsystem::onOwnerGone);
    }
}

void ClipboardSubsystem::start()
{
    m_host.setSheetRunner(widgets::SheetKind::Clipboard,
                          [this](QWidget* parent, int page) { runSheet(parent, page); });
    m_host.setMessageHandler(hook::WM_HOOK_COPY,
                             [this](std::uintptr_t, std::intptr_t l) { OnCopyMsg(l); });
    m_host.setMessageHandler(hook::WM_HOOK_PASTE,
                             [this](std::uintptr_t, std::intptr_t l) { OnPasteMsg(l); });
    m_host.onAutoSaveSwitched([this](bool on) { setAutoSave(on); });
    // A click at the tray ends the copy window, as any other input of the user's does.
    m_host.onTrayActivated([this] { clearCopyKeyFlag(); });
    m_host.onDataFileChanged([this](const std::string& previous) { onDataFileChanged(previous); });
    m_host.addShutdownStep([this] { saveAtQuit(); });
    setAutoSave(m_host.preferences().ClipboardAutoSave != 0);
    if (m_host.preferences().LoadClipboardOnStartup)
        reportLoad(nullptr, m_history.Load());
}

void ClipboardSubsystem::setAutoSave(bool on)
{
    if (on && !m_autoSaveTimer.isActive())
        m_autoSaveTimer.start();
    else if (!on)
        m_autoSaveTimer.stop();
}

void ClipboardSubsystem::onOwnerChanged(bool ours)
{
    if (ours)
        return;
    m_seenSerial = m_clipboard->foreignOwnerChanges();
    m_seenAt = m_clock.now();
    // Where no copy key can be seen, the change itself is the copy.
    if (m_host.preferences().RecordEveryClipboardChange || m_clipboard->everyChangeIsACopy())
        recordChange();
}

void ClipboardSubsystem::recordChange()
{
    // Several changes may have queued up: the latest content is read once, and a change a
    // copy key has already taken is not taken again.
    const platform::Clipboard::Serial serial = m_clipboard->foreignOwnerChanges();
    if (serial <= m_takenSerial || !m_host.enabled() || !m_host.preferences().ClipboardActive)
        return;
    m_takenSerial = serial;
    if (m_clipboard->ownedByUs())
        return;
    platform::ClipboardText changed = m_clipboard->read();
    if (!changed.complete) {
        qCInfo(lcClipboard) << "a clipboard change was not kept:"
                            << QString::fromStdString(changed.why);
        return;
    }
    if (changed.secret) {
        qCInfo(lcClipboard) << "a text marked secret was not kept";
        return;
    }
    if (changed.text.empty())
        return;
    m_lastCopy = Copied{changed.text, serial};
    m_history.Add(changed.text);
    qCDebug(lcClipboard) << "recorded a clipboard change";
}

void ClipboardSubsystem::onOwnerGone()
{
    // Only the text of the owner that just exited is given back: if another application
    // took the clipboard after the last copy, that text is not the one that vanished.
    if (!m_lastCopy || m_lastCopy->text.empty() || m_clipboard->ownedByUs() ||
        m_clipboard->foreignOwnerChanges() != m_lastCopy->serial)
        return;
    // Only while the clipboard manager is at work.
    if (!m_host.enabled() || !m_host.preferences().ClipboardActive)
        return;
    const Copied copied = *std::exchange(m_lastCopy, std::nullopt);
    if (m_clipboard->setText(copied.text))
        qCInfo(lcClipboard) << "took over the clipboard from an application that exited";
}

std::optional<std::string> ClipboardSubsystem::takeCopiedText()
{
    if (!m_clipboard)
        return std::nullopt;
    const platform::Clipboard::Serial serial = m_clipboard->foreignOwnerChanges();
    // The application may have taken the clipboard before this message arrived (its change
    // is counted but not yet seen here, or seen a moment ago and not taken by a copy yet);
    // otherwise its change is still to come.
    const bool alreadyTaken =
        serial > m_seenSerial ||
        (serial > m_takenSerial && m_clock.now() - m_seenAt < kRecentOwnerChange);
    // No owner change, no copy: Ctrl+C was an interrupt in a terminal, or nothing was
    // selected, and the clipboard still holds an earlier copy that is in the history already.
    // A real copy sets the owner again, even of the same text.
    if (!alreadyTaken && !m_clipboard->waitForForeignOwner(serial, kOwnerChangeTimeout)) {
        qCDebug(lcClipboard) << "no application took the clipboard after the copy key";
        return std::nullopt;
    }
    m_takenSerial = m_clipboard->foreignOwnerChanges();
    // Our own content (a paste-back, an expansion under way) is no copy of the user's.
    if (m_clipboard->ownedByUs())
        return std::nullopt;
    // One read, bounded by the clipboard's deadline however slowly the owner answers.
    platform::ClipboardText copied = m_clipboard->read();
    if (!copied.complete) {
        qCInfo(lcClipboard) << "the copy was not kept:" << QString::fromStdString(copied.why);
        return std::nullopt;
    }
    if (copied.secret) {
        qCInfo(lcClipboard) << "a text marked secret was not kept";
        return std::nullopt;
    }
    m_lastCopy = Copied{copied.text, m_takenSerial};
    return std::move(copied.text);
}

void ClipboardSubsystem::OnCopyMsg(std::intptr_t lParam)
{
    // Only a fresh press of the key copies. The X server repeats a held key as a release
    // followed at once by a press; a user's own release and press are far further apart.
    const auto now = m_clock.now();
    const bool release = (lParam & platform::vk::kReleaseBit) != 0;
    const bool repeat =
        !release && ((lParam & platform::vk::kPreviousStateBit) != 0 ||
                     (m_lastCopyKeyRelease && now - *m_lastCopyKeyRelease < kRepeatGap));
    m_lastCopyKeyRelease = release ? std::optional(now) : std::nullopt;
    if (m_copyWindow.isOpen()) {
        m_copyWindow.open();
        return;
    }
    if (!m_host.enabled() || release)
        return;
    m_copyWindow.open();
    // When every change is recorded, the copy's owner change is recorded as it comes.
    if (repeat || m_host.preferences().RecordEveryClipboardChange)
        return;
    const std::optional<std::string> text = takeCopiedText();
    if (!text || text->empty())
        return;
    if (!m_host.preferences().ClipboardActive)
        return;
    m_history.Add(*text);
    // On the monotonic clock, so that a benchmark can time the capture from outside.
    qCDebug(lcClipboard).nospace() << "added a copy to the history at "
                                   << std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count()
                                   << " us";
}

void ClipboardSubsystem::OnPasteMsg(std::intptr_t lParam)
{
    if (lParam != m_host.preferences().ClipboardMgrKeys) {
        qCDebug(lcClipboard) << "paste keys ignored: not the chosen pair";
        return;
    }
    if (m_host.sheetOpen(widgets::SheetKind::Clipboard))
        return;
    if (!m_host.enabled() || !m_host.preferences().ClipboardActive)
        return;
    // The window the sheet is about to remember (asked only when the line is logged).
    qCDebug(lcClipboard) << "paste keys over window"
                         << (m_desktop ? m_desktop->activeWindow().value_or(0) : 0);
    // The sheet gives the foreground back to the window the keys were pressed in.
    m_host.openSheetByHotKey(widgets::SheetKind::Clipboard);
}

std::optional<ClipboardDesktop::WindowId> ClipboardSubsystem::previousForeground() const
{
    return m_host.previousForeground();
}

void ClipboardSubsystem::keepAskingForTheForeground(QWidget& sheet)
{
    // A window manager that prevents focus stealing may not give the sheet the focus on its
    // own: the keys came to another application, and this program saw no input of its own.
    // So ask for it as a pager does, until the sheet is the active window. Where the desktop
    // cannot name our windows (Wayland), nothing is asked: another window's id must never
    // stand for the sheet's, and a request of the toolkit's that is granted late would take
    // the focus from wherever the user has gone meanwhile. The compositor gives a new window
    // the focus on its own.
    auto* timer = new QTimer(&sheet);
    timer->setInterval(kForegroundRetry);
    auto attempts = std::make_shared<int>(0);
    connect(timer, &QTimer::timeout, &sheet, [this, timer, attempts, &sheet] {
        if (!sheet.isVisible())
            return;
        const auto id = m_desktop->ownWindow(static_cast<std::uint64_t>(sheet.winId()));
        if (!id) {
            timer->stop();
            return;
        }
        if (m_desktop->activeWindow() == id || ++*attempts > kForegroundAttempts) {
            timer->stop();
            return;
        }
        m_desktop->activate(*id);
    });
    timer->start();
}

void ClipboardSubsystem::runSheet(QWidget* parent, int startPage)
{
    CClipboardPropSheet sheet(m_history, parent, [this] { return m_host.quitRequested(); });
    if (m_desktop)
        keepAskingForTheForeground(sheet);
    sheet.run(startPage);
    // Let the sheet leave the screen before the paste waits for the application.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const std::optional<std::string>& chosen = sheet.chosenText();
    qCDebug(lcClipboard) << "sheet closed" << (chosen ? "with a choice" : "without a choice");
    if (!m_desktop)
        return;
    // Opened by the hot key, the sheet pastes into the window the keys were pressed in; from
    // the menu, it has none and leaves the item on the clipboard.
    const std::optional<ClipboardDesktop::WindowId> previous = m_host.previousForeground();
    if (chosen && !m_desktop->pasteBack(previous, *chosen, sheet.chosenAt()))
        qCWarning(lcClipboard) << "the chosen item is on the clipboard but was not pasted";
    if (previous)
        m_desktop->activate(*previous);
}

void ClipboardSubsystem::autoSave()
{
    const base::Status status = m_history.Save();
    // One report at a time: a data file that stays unusable must not stack a box a minute.
    if (status || m_reportingAutoSave) {
        if (!status)
            qCWarning(lcClipboard)
                << "auto-save failed:" << QString::fromStdString(status.message());
        return;
    }
    m_reportingAutoSave = true;
    reportSave(nullptr, status);
    m_reportingAutoSave = false;
}

void ClipboardSubsystem::saveAtQuit()
{
    if (!m_host.preferences().ClipboardAutoSave)
        return;
    if (const base::Status saved = m_history.Save(); !saved)
        qCWarning(lcData) << "cannot save the clipboard at quit:"
                          << QString::fromStdString(saved.message());
}

void ClipboardSubsystem::onDataFileChanged(const std::string& previous)
{
    if (previous == m_host.preferences().database)
        return;
    // The copies made so far belong to the file they were made with: with auto-save on, its
    // next tick would have written them there.
    bool saved = true;
    if (m_host.preferences().ClipboardAutoSave)
        saved = reportSave(nullptr, m_history.SaveTo(previous));
    // Copies that could not be saved stay, to be saved after the new file's own items.
    m_history.StartOver(!saved);
    if (saved && m_host.preferences().LoadClipboardOnStartup)
        reportLoad(nullptr, m_history.Load());
    qCInfo(lcClipboard) << "the clipboard history follows the data file"
                        << QString::fromStdString(m_host.preferences().database);
}

std::unique_ptr<ClipboardSubsystem> setUpClipboard(host::SubsystemHost& host, CClipboard& history,
                                                   platform::Clipboard& clipboard,
                                                   platform::Clipboard& primary,
                                                   platform::SyntheticKeys& keys,
                                                   platform::ForegroundWindow& foreground)
{
    auto desktop =
        std::make_unique<PlatformClipboardDesktop>(clipboard, primary, keys, foreground, [&host] {
            return host.preferences().TerminalClasses;
        });
    auto subsystem = std::make_unique<ClipboardSubsystem>(host, history, &clipboard, desktop.get());
    subsystem->adoptDesktop(std::move(desktop));
    subsystem->start();
    return subsystem;
}

} // namespace clipboard::ui

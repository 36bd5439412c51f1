// SPDX-License-Identifier: MIT
#pragma once

#include "base/Clock.h"
#include "clipboard/CopyWindow.h"
#include "clipboard/ui/ClipboardDesktop.h"
#include "platform/Clipboard.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

class QWidget;

namespace platform {
class ForegroundWindow;
class SyntheticKeys;
} // namespace platform

namespace host {
class SubsystemHost;
}
namespace clipboard {
class CClipboard;
}

namespace clipboard::ui {

// The clipboard manager inside the running program: the copy and paste hot keys with the
// copy window, the "Clipboard" sheet over the history, the auto-save timer, the load at
// start-up and the save at quit.
class ClipboardSubsystem : public QObject
{
    Q_OBJECT
public:
    // How long a copy waits for the application to take the clipboard after Ctrl+C.
    static constexpr std::chrono::milliseconds kOwnerChangeTimeout{300};
    // An owner change this recent, not yet taken by a copy, is the one Ctrl+C caused.
    static constexpr std::chrono::milliseconds kRecentOwnerChange{250};
    // How often, and how many times, the sheet asks for the foreground until it has it.
    static constexpr std::chrono::milliseconds kForegroundRetry{25};
    static constexpr int kForegroundAttempts = 40;
    // A press this soon after a release of the copy key is the server repeating a held key.
    static constexpr std::chrono::milliseconds kRepeatGap{15};
    // After the copy key, further copy-key messages this soon are part of the same copy.
    static constexpr std::chrono::milliseconds kCopyWindow = CopyWindow::kLength;
    static constexpr int kAutoSaveMs = 60000;

    // clipboard and desktop may be null (no desktop): copies then take nothing and chosen
    // items are not pasted.
    ClipboardSubsystem(host::SubsystemHost& host, CClipboard& history,
                       platform::Clipboard* clipboard, ClipboardDesktop* desktop,
                       const base::Clock& clock = base::Clock::steady(), QObject* parent = nullptr);

    // Registers the sheet, the hot keys, the auto-save and the save at quit with the shell,
    // and loads the saved history when the preferences ask for it.
    void start();

    // The copy-key flag is set while the copy window is open; it clears when the window ends.
    bool copyKeyFlag() const { return m_copyWindow.isOpen(); }
    void clearCopyKeyFlag() { m_copyWindow.close(); }
    // Saves the history every kAutoSaveMs while on.
    void setAutoSave(bool on);
    const QTimer& autoSaveTimer() const { return m_autoSaveTimer; }

    // lParam is the keystroke's: a release or an auto-repeat never takes a copy.
    void OnCopyMsg(std::intptr_t lParam);
    void OnPasteMsg(std::intptr_t lParam);
    // Runs the "Clipboard" sheet and pastes the item chosen in it.
    void runSheet(QWidget* parent, int startPage);
    void autoSave();
    // At quit, with auto-save on, the copies made since the last tick are kept too.
    void saveAtQuit();
    // Another data file was chosen in the Properties dialog: the history follows it.
    void onDataFileChanged(const std::string& previous);
    // Takes ownership of the desktop services the subsystem was given.
    void adoptDesktop(std::unique_ptr<ClipboardDesktop> desktop)
    {
        m_ownedDesktop = std::move(desktop);
    }

    // The window the paste keys were pressed in, while the sheet they opened runs.
    std::optional<ClipboardDesktop::WindowId> previousForeground() const;

private:
    void onOwnerChanged(bool ours);
    void onOwnerGone();
    void recordChange();
    void keepAskingForTheForeground(QWidget& sheet);
    std::optional<std::string> takeCopiedText();

    host::SubsystemHost& m_host;
    CClipboard& m_history;
    platform::Clipboard* m_clipboard;
    ClipboardDesktop* m_desktop;
    const base::Clock& m_clock;
    // Foreign owner changes: the count when one was last seen here and when that was, and
    // the count when a copy last took the clipboard's text.
    platform::Clipboard::Serial m_seenSerial = 0;
    base::Clock::TimePoint m_seenAt{};
    platform::Clipboard::Serial m_takenSerial = 0;
    // The text the last copy took, while its owner is still the latest foreign owner: what
    // the clipboard is given back when that owner exits.
    struct Copied
    {
        std::string text;
        platform::Clipboard::Serial serial = 0;
    };
    std::optional<Copied> m_lastCopy;
    std::unique_ptr<ClipboardDesktop> m_ownedDesktop;
    std::optional<base::Clock::TimePoint> m_lastCopyKeyRelease;
    CopyWindow m_copyWindow;
    QTimer m_autoSaveTimer;
    bool m_reportingAutoSave = false;
};

// The set-up that main.cpp registers: builds the subsystem over the history on the desktop's
// services, which outlive it; the caller keeps it for the run.
std::unique_ptr<ClipboardSubsystem> setUpClipboard(host::SubsystemHost& host, CClipboard& history,
                                                   platform::Clipboard& clipboard,
                                                   platform::Clipboard& primary,
                                                   platform::SyntheticKeys& keys,
                                                   platform::ForegroundWindow& foreground);

} // namespace clipboard::ui

// SPDX-License-Identifier: MIT
#pragma once

#include "base/Clock.h"
#include "clipboard/ui/ClipboardDesktop.h"
#include "platform/Clipboard.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

class QWidget;

namespace platform {
class ForegroundWindow;
class SyntheticKeys;
} // namespace platform

namespace app {
class CMain;
class CQuillerDlg;
} // namespace app

namespace clipboard {
class CClipboard;
}

namespace clipboard::ui {

// The clipboard manager inside the running program: the copy and paste hot keys, the
// "Clipboard" sheet over the history, the auto-save tick, the load at start-up and the save
// at quit.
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

    // clipboard and desktop may be null (no desktop): copies then take nothing and chosen
    // items are not pasted.
    ClipboardSubsystem(app::CMain& main, app::CQuillerDlg* window, CClipboard& history,
                       platform::Clipboard* clipboard, ClipboardDesktop* desktop,
                       const base::Clock& clock = base::Clock::steady());

    // Registers the sheet, the hot keys, the auto-save and the save at quit with the main
    // window and the controller, and loads the saved history when the preferences ask for it.
    void start();

    // lParam is the keystroke's: a release or an auto-repeat never takes a copy.
    void OnCopyMsg(std::intptr_t lParam);
    void OnPasteMsg(std::intptr_t lParam);
    // Runs the "Clipboard" sheet and pastes the item chosen in it.
    void runSheet(QWidget* parent, int startPage);
    void autoSave();
    // At quit, with auto-save on, the copies made since the last tick are kept too.
    void saveAtQuit();
    // Another data file was chosen in the Properties dialog: the history follows it.
    void onDataFileChanged(const QString& previous);
    // Takes ownership of the desktop services the subsystem was given.
    void adoptDesktop(std::unique_ptr<ClipboardDesktop> desktop)
    {
        m_ownedDesktop = std::move(desktop);
    }

    const std::optional<ClipboardDesktop::WindowId>& previousForeground() const
    {
        return m_previousForeground;
    }

private:
    void onOwnerChanged(bool ours);
    void onOwnerGone();
    void recordChange();
    void keepAskingForTheForeground(QWidget& sheet);
    std::optional<std::string> takeCopiedText();

    app::CMain& m_main;
    app::CQuillerDlg* m_window;
    CClipboard& m_history;
    platform::Clipboard* m_clipboard;
    ClipboardDesktop* m_desktop;
    const base::Clock& m_clock;
    std::optional<ClipboardDesktop::WindowId> m_previousForeground;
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
    bool m_reportingAutoSave = false;
};

// The set-up that main.cpp registers: builds the subsystem on the desktop's services, which
// outlive the controller.
void setUpClipboard(app::CMain& main, CClipboard& history, platform::Clipboard& clipboard,
                    platform::Clipboard& primary, platform::SyntheticKeys& keys,
                    platform::ForegroundWindow& foreground);

} // namespace clipboard::ui

// SPDX-License-Identifier: MIT
#pragma once

#include "app/TrayCommand.h"
#include "base/Clock.h"
#include "hotkeys/MessageRouter.h"
#include "widgets/SheetKind.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

class QMenu;
class QSystemTrayIcon;

namespace app {

class CAboutDlg;
class CMain;
class PropertiesPanel;
class TrayIcon;

// The hidden main window. It receives the hook's messages and hands them to the router, runs
// the tray menu's commands and the sheets, and shows itself as the Properties dialog.
class CQuillerDlg : public QDialog
{
    Q_OBJECT
public:
    using Command = TrayCommand;
    using enum TrayCommand;

    // After the copy key, further copy-key messages this soon are part of the same copy.
    static constexpr std::chrono::milliseconds kCopyWindow{200};
    static constexpr int kAutoSaveMs = 60000;

    explicit CQuillerDlg(CMain& main, const base::Clock& clock = base::Clock::steady());
    ~CQuillerDlg() override;

    bool CreateSystrayIcon();
    bool DestroySystrayIcon();
    // Takes the state of three controls into the preferences before the window goes.
    void DestroyWindow();

    bool SuspendHook();
    bool ResumeHook();
    void FlashFoundIcon();
    // A passing warning at the tray icon (or in a box that does not wait, without a tray).
    void showTrayTip(const QString& text);
    void setAutoSaveTimer(bool on);
    bool autoSaveTimerActive() const { return m_autoSaveTimer.isActive(); }

    // The sheets are built by their own subsystems and registered here.
    void setSheetRunner(widgets::SheetKind kind, widgets::SheetRunner runner);
    void openSheetFromMenu(widgets::SheetKind kind, int page);
    void openSheetByHotKey(widgets::SheetKind kind);
    bool sheetOpen(widgets::SheetKind kind) const { return m_sheetOpen[index(kind)]; }

    // Expands the abbreviation before the caret; true when it did (see OnResolveMsg).
    void setResolver(std::function<bool()> resolver) { m_resolver = std::move(resolver); }
    // The resolve hot key: while enabled, expands and shows the found icon.
    void OnResolveMsg();

    // Runs a tray menu command, as choosing it in the menu does.
    void runCommand(int command);
    void OnSystrayIconClicked(); // the left click: toggles enabled
    QMenu* trayMenu() const;
    QSystemTrayIcon* trayIcon() const;

    // The copy-key flag is set while the copy window is open; it clears when the window ends.
    bool copyKeyFlag() const { return m_copyKeyFlag && m_clock.now() < m_copyWindowEnd; }
    void setCopyKeyFlag(bool on) { m_copyKeyFlag = on; }
    // Starts the copy window (timer 1) again.
    void restartCopyTimer() { m_copyWindowEnd = m_clock.now() + kCopyWindow; }

    // A subsystem's handler for one of the hook's messages; it replaces the main window's
    // own handling of that message.
    using MessageHandler = hotkeys::MessageRouter::Handler;
    void setMessageHandler(unsigned message, MessageHandler handler);

signals:
    void autoSaveDue();
    // The user chose another data file in the Properties dialog; previous is the one before.
    void dataFileChanged(const QString& previous);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    static int index(widgets::SheetKind kind) { return static_cast<int>(kind); }
    void routeOwnMessages();
    PropertiesPanel* panel();
    void runSheet(widgets::SheetKind kind, int page);
    void onOk();
    void onCancel();
    void OnQuit();
    void OnHelp();
    void OnAbout();

    CMain& m_main;
    const base::Clock& m_clock;
    TrayIcon* m_tray;
    PropertiesPanel* m_panel = nullptr;
    QPointer<CAboutDlg> m_about;
    hotkeys::MessageRouter m_router;
    bool m_skipNextSave = false;
    bool m_copyKeyFlag = false;
    base::Clock::TimePoint m_copyWindowEnd{};
    std::array<bool, widgets::kSheetCount> m_sheetOpen{};
    std::array<widgets::SheetRunner, widgets::kSheetCount> m_sheetRunners;
    std::function<bool()> m_resolver;
    QTimer m_autoSaveTimer;
};

} // namespace app

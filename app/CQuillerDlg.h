// SPDX-License-Identifier: MIT
#pragma once

#include "base/Clock.h"
#include "widgets/SheetKind.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

class QMenu;
class QSystemTrayIcon;

namespace app {

class CAboutDlg;
class CMain;
class PropertiesForm;

// The hidden main window. It owns the tray icon and its menu, receives the hook's messages
// and routes them, carries the main-window timers, and shows itself as the Properties
// dialog.
class CQuillerDlg : public QDialog
{
    Q_OBJECT
public:
    // Tray menu commands.
    enum Command : int
    {
        ID_SYSTRAY_NEWSHORTCUT = 32771,
        ID_SYSTRAY_ADDSOURCE = 32772,
        ID_SYSTRAY_PROPERTIES = 32773,
        ID_SYSTRAY_QUIT = 32775,
        ID_SYSTRAY_VIEWSHORTCUTS = 32776,
        ID_SYSTRAY_CLIPBOARDMANAGER = 32777,
        ID_SYSTRAY_ADDTOCLIPBOARD = 32778,
        ID_SYSTRAY_ADDENVIRONMENT = 32782,
        ID_SYSTRAY_SELECTENVIRONMENT = 32783,
        ID_SYSTRAY_VIEWSOURCES = 32785,
        ID_HELP_SCRIVLETHELP = 32786,
        ID_HELP_ABOUT = 32788,
    };

    // After the copy key, further copy-key messages this soon are part of the same copy.
    static constexpr std::chrono::milliseconds kCopyWindow{200};
    static constexpr int kFoundIconMs = 2000;
    static constexpr int kAutoSaveMs = 60000;
    static constexpr int kTrayGraceMs = 5000;
    static constexpr int kTrayTipMs = 8000;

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
    QMenu* trayMenu() const { return m_trayMenu; }
    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }

    // The copy-key flag is set while the copy window is open; it clears when the window ends.
    bool copyKeyFlag() const { return m_copyKeyFlag && m_clock.now() < m_copyWindowEnd; }
    void setCopyKeyFlag(bool on) { m_copyKeyFlag = on; }
    // Starts the copy window (timer 1) again.
    void restartCopyTimer() { m_copyWindowEnd = m_clock.now() + kCopyWindow; }

    // A subsystem's handler for one of the hook's messages that the main window does not
    // handle itself.
    using MessageHandler = std::function<void(std::uintptr_t wParam, std::intptr_t lParam)>;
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
    void onWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    PropertiesForm* form();
    void buildTrayMenu();
    void updateTrayIcon();
    void runSheet(widgets::SheetKind kind, int page);
    void onOk();
    void onCancel();
    void onCustomEditor();
    void onBrowseDataFile();
    void storeValues();
    void OnQuit();
    void OnHelp();
    void OnAbout();

    CMain& m_main;
    const base::Clock& m_clock;
    PropertiesForm* m_form = nullptr;
    QPointer<CAboutDlg> m_about;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QMenu* m_trayMenu = nullptr;
    bool m_skipNextSave = false;
    bool m_copyKeyFlag = false;
    base::Clock::TimePoint m_copyWindowEnd{};
    bool m_showingFoundIcon = false;
    std::array<bool, widgets::kSheetCount> m_sheetOpen{};
    std::array<widgets::SheetRunner, widgets::kSheetCount> m_sheetRunners;
    std::map<unsigned, MessageHandler> m_messageHandlers;
    std::function<bool()> m_resolver;
    QTimer m_foundTimer;
    QTimer m_autoSaveTimer;
};

} // namespace app

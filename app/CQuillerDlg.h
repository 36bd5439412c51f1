// SPDX-License-Identifier: MIT
#pragma once

#include "app/TrayCommand.h"
#include "hotkeys/MessageRouter.h"
#include "widgets/SheetKind.h"

#include <QDialog>
#include <QPointer>

#include <array>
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

    explicit CQuillerDlg(CMain& main);
    ~CQuillerDlg() override;

    void CreateSystrayIcon();
    void DestroySystrayIcon();
    // Takes the state of three controls into the preferences before the window goes.
    void DestroyWindow();

    void SuspendHook();
    void ResumeHook();
    void FlashFoundIcon();
    // A passing warning at the tray icon (or in a box that does not wait, without a tray).
    void showTrayTip(const QString& text);
    // Tells the clipboard that auto-save was switched on or off.
    void setAutoSaveTimer(bool on) { emit autoSaveSwitched(on); }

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

    // A subsystem's handler for one of the hook's messages; it replaces the main window's
    // own handling of that message.
    using MessageHandler = hotkeys::MessageRouter::Handler;
    void setMessageHandler(unsigned message, MessageHandler handler);

signals:
    void autoSaveSwitched(bool on);
    // The user clicked the tray icon or opened its menu.
    void trayActivated();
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
    TrayIcon* m_tray;
    PropertiesPanel* m_panel = nullptr;
    QPointer<CAboutDlg> m_about;
    hotkeys::MessageRouter m_router;
    bool m_skipNextSave = false;
    std::array<bool, widgets::kSheetCount> m_sheetOpen{};
    std::array<widgets::SheetRunner, widgets::kSheetCount> m_sheetRunners;
    std::function<bool()> m_resolver;
};

} // namespace app

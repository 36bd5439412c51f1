// SPDX-License-Identifier: MIT
#pragma once

#include "base/Preferences.h"
#include "base/Status.h"
#include "host/SubsystemHost.h"
#include "hotkeys/ForegroundMemory.h"
#include "hotkeys/HookSwitch.h"

#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QEventLoop;

namespace platform {
class ForegroundWindow;
class ProfileStore;
} // namespace platform

namespace app {

class CQuillerDlg;
class CSplashDlg;

// The program's controller: owns the preferences and the windows for the whole run, runs
// start-up, the event loop and shut-down in their fixed order, and is the host through which
// the subsystems reach the shell.
class CMain : public host::SubsystemHost
{
public:
    CMain(platform::ProfileStore& profile, std::string currentDirectory);
    ~CMain() override;
    CMain(const CMain&) = delete;
    CMain& operator=(const CMain&) = delete;

    // The whole run; returns the process's exit code.
    int Start();
    // Asks the run to end; open modal windows close themselves within a second.
    void Quit();
    bool quitRequested() const override { return m_quit; }

    // Reads the preferences and makes the data file ready. False when the process must end
    // now, with exitCode() as its code.
    bool LoadSettings();
    void SaveSettings();
    void SetClipboardAutoSave(bool on);
    void HideSplash();
    void RunMessageLoop();
    // Runs the event loop for a while, or until a quit is asked; false when it was.
    bool Pause(std::chrono::milliseconds duration);

    base::Preferences& preferences() override { return m_preferences; }
    const base::Preferences& preferences() const { return m_preferences; }
    const std::string& currentDirectory() const override { return m_currentDirectory; }
    int exitCode() const { return m_exitCode; }
    bool firstRun() const { return m_firstRun; }

    // The tray toggle: while disabled the keyboard hook is removed and hot keys do nothing.
    bool enabled() const override { return m_hook.enabled(); }
    void setEnabled(bool enabled) { m_hook.setEnabled(enabled); }
    hotkeys::HookSwitch& hook() override { return m_hook; }

    // Each subsystem sets itself up through one of these (its stores, its sheets), once the
    // main window exists and the hook is installed, before the event loop starts.
    using SubsystemSetup = std::function<void(CMain&)>;
    void addSubsystemSetup(SubsystemSetup setup) { m_setups.push_back(std::move(setup)); }

    // The desktop's foreground window service; the controller does not own it.
    void setForegroundWindow(platform::ForegroundWindow* foreground)
    {
        m_foregroundMemory.setSource(foreground);
    }
    // The window the user was in when a hot key opened the sheet that is running.
    hotkeys::ForegroundMemory& foregroundMemory() { return m_foregroundMemory; }
    void rememberForeground() { m_foregroundMemory.remember(); }
    // Gives the foreground back to the remembered window, if there is one.
    bool RestoreForeground() override { return m_foregroundMemory.restore(); }
    std::optional<std::uint64_t> previousForeground() const override
    {
        return m_foregroundMemory.remembered();
    }

    CQuillerDlg* mainWindow() const { return m_mainWindow; }
    // The main window registers itself when it is built.
    void setMainWindow(CQuillerDlg* window) { m_mainWindow = window; }
    CSplashDlg* splashWindow() const { return m_splash.get(); }

    // The rest of the host, through the main window.
    void setSheetRunner(widgets::SheetKind kind, widgets::SheetRunner runner) override;
    bool sheetOpen(widgets::SheetKind kind) const override;
    void openSheetByHotKey(widgets::SheetKind kind) override;
    void setMessageHandler(unsigned message, MessageHandler handler) override;
    void setResolver(std::function<bool()> resolver) override;
    void showTrayTip(const std::string& text) override;
    void onDataFileChanged(std::function<void(const std::string& previous)> handler) override;
    void onAutoSaveSwitched(std::function<void(bool on)> handler) override;
    void onTrayActivated(std::function<void()> handler) override;
    void addShutdownStep(std::function<void()> step) override
    {
        m_shutdownSteps.push_back(std::move(step));
    }

private:
    platform::ProfileStore& m_profile;
    std::string m_currentDirectory;
    base::Preferences m_preferences;
    bool m_firstRun = false;
    // False when the preferences store can not be both read and written: it is left alone.
    bool m_keepPreferences = true;
    bool m_quit = false;
    int m_exitCode = 0;
    hotkeys::HookSwitch m_hook;
    CQuillerDlg* m_mainWindow = nullptr;
    hotkeys::ForegroundMemory m_foregroundMemory;
    std::unique_ptr<CSplashDlg> m_splash;
    QPointer<QEventLoop> m_loop;
    std::vector<SubsystemSetup> m_setups;
    std::vector<std::function<void()>> m_shutdownSteps;
};

} // namespace app

// SPDX-License-Identifier: MIT
#pragma once

#include "base/Preferences.h"
#include "base/Status.h"
#include "clipboard/ShortcutPromotion.h"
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

namespace clipboard {
class CClipboard;
class ShortcutCatalog;
} // namespace clipboard
namespace shortcuts {
class CShortcut;
struct ShortcutItem;
} // namespace shortcuts

namespace app {

class CQuillerDlg;
class CSplashDlg;

// The program's controller: owns the preferences, the windows and the stores for the whole
// run, and runs start-up, the event loop and shut-down in their fixed order.
class CMain
{
public:
    CMain(platform::ProfileStore& profile, std::string currentDirectory);
    virtual ~CMain();
    CMain(const CMain&) = delete;
    CMain& operator=(const CMain&) = delete;

    // The whole run; returns the process's exit code.
    int Start();
    // Asks the run to end; open modal windows close themselves within a second.
    bool Quit();
    bool quitRequested() const { return m_quit; }

    // Reads the preferences and makes the data file ready. False when the process must end
    // now, with exitCode() as its code.
    bool LoadSettings();
    bool SaveSettings();
    void SetClipboardAutoSave(bool on);
    void HideSplash();
    void RunMessageLoop();
    // Runs the event loop for a while, or until a quit is asked; false when it was.
    bool Pause(std::chrono::milliseconds duration);

    base::Preferences& preferences() { return m_preferences; }
    const base::Preferences& preferences() const { return m_preferences; }
    const std::string& currentDirectory() const { return m_currentDirectory; }
    int exitCode() const { return m_exitCode; }
    bool firstRun() const { return m_firstRun; }

    // The tray toggle: while disabled the keyboard hook is removed and hot keys do nothing.
    bool enabled() const { return m_hook.enabled(); }
    void setEnabled(bool enabled) { m_hook.setEnabled(enabled); }
    hotkeys::HookSwitch& hook() { return m_hook; }

    // Each subsystem sets itself up through one of these (its stores, its sheets), once the
    // main window exists and the hook is installed, before the event loop starts.
    using SubsystemSetup = std::function<void(CMain&)>;
    void addSubsystemSetup(SubsystemSetup setup) { m_setups.push_back(std::move(setup)); }

    // The shortcut table, through which every other part reaches it. Unless
    // "ShortcutsCaseSensative" is on, abbreviations are stored and looked up in lower case.
    void CreateShortcuts();
    const shortcuts::ShortcutItem* FindShortcut(const std::string& key) const;
    base::Status AddShortcut(std::unique_ptr<shortcuts::ShortcutItem> item);
    // Puts the item in place of the shortcut under its abbreviation, rows and all.
    base::Status ReplaceShortcut(std::unique_ptr<shortcuts::ShortcutItem> item);
    base::Status RemoveShortcut(const std::string& key);
    const shortcuts::ShortcutItem* GetNextShortcut();
    base::Status RemoveAllShortcuts();
    bool IsShortcutText(const std::string& text) const;
    // Loads the table again from the current data file.
    void ReloadShortcuts();
    shortcuts::CShortcut* shortcutTable() const { return m_shortcuts.get(); }
    std::string applyCaseRule(const std::string& key) const;

    // The desktop's foreground window service; the controller does not own it.
    void setForegroundWindow(platform::ForegroundWindow* foreground)
    {
        m_foregroundMemory.setSource(foreground);
    }
    // The window the user was in when a hot key opened the sheet that is running.
    hotkeys::ForegroundMemory& foregroundMemory() { return m_foregroundMemory; }
    void rememberForeground() { m_foregroundMemory.remember(); }
    // Gives the foreground back to the remembered window, if there is one.
    bool RestoreForeground() { return m_foregroundMemory.restore(); }
    std::optional<std::uint64_t> previousForeground() const
    {
        return m_foregroundMemory.remembered();
    }

    CQuillerDlg* mainWindow() const { return m_mainWindow; }
    // The main window registers itself when it is built.
    void setMainWindow(CQuillerDlg* window) { m_mainWindow = window; }
    CSplashDlg* splashWindow() const { return m_splash.get(); }

    // The clipboard history, reached only through these.
    void AddClipboardText(const std::string& text);
    // Appends a text read from the system clipboard (the copy hot key reads it).
    void AddCurrentClipboard(const std::string& text);
    std::string GetClipboardItem();
    std::optional<std::string> GetClipboardText(int index) const;
    // Without a copy; valid until the history next changes.
    std::optional<std::string_view> ClipboardTextView(int index) const;
    bool DeleteClipboardItem(int index);
    void DeleteAllClipboardItems();
    int GetClipboardCount() const;
    clipboard::Promotion UseClipboardItem(int index);
    int GetClipboardUseCount(int index) const;
    base::Status LoadClipboard();
    base::Status SaveClipboard();
    // Another data file was chosen: saves what the old one should get, then starts over.
    base::Status SaveClipboardTo(const std::string& dataFile);
    void StartClipboardOver(bool keepItems);
    clipboard::Promotion UpgradeClipboardItem(const std::string& text);

private:
    class ClipboardShortcuts;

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
    std::unique_ptr<shortcuts::CShortcut> m_shortcuts;
    QPointer<QEventLoop> m_loop;
    std::vector<SubsystemSetup> m_setups;
    std::unique_ptr<ClipboardShortcuts> m_clipboardShortcuts;
    std::unique_ptr<clipboard::CClipboard> m_clipboard;
};

} // namespace app

// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

using XWindow = unsigned long;

struct WindowGeometry
{
    int x = 0; // absolute, on the root window
    int y = 0;
    int width = 0;
    int height = 0;
    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
};

// A private desktop for end-to-end tests: an Xvfb server of its own (-displayfd, no TCP),
// a window manager (openbox), a tray host (tint2), and a temporary HOME with XDG directories
// and a working directory. Programs started through it see only this desktop.
class XSession
{
public:
    enum class Tray
    {
        Running,
        Absent
    };
    explicit XSession(Tray tray = Tray::Running);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // False when the desktop could not be set up; why() says what failed.
    bool ready() const { return m_ready; }
    const std::string& why() const { return m_why; }

    const std::string& display() const { return m_display; }
    std::string home() const { return m_root.file("home"); }
    // The working directory programs start in (where Quiller keeps its data file).
    std::string workDir() const { return m_root.file("work"); }
    std::string file(const std::string& name) const { return m_root.file(name); }
    // The environment for programs on this desktop.
    Environment environment() const;

    std::unique_ptr<Process> launch(const std::vector<std::string>& argv,
                                    const std::string& logName, const Environment& extra = {},
                                    const std::string& workingDirectory = {});
    // Starts the program built in this tree (SCRIVLET_BIN_DIR) in workDir(), beside a copy of
    // its help page; through wrapper when one is given (the program's path is appended to it).
    std::unique_ptr<Process> launchQuiller(const Environment& extra = {},
                                           const std::vector<std::string>& wrapper = {});
    // Quiller's preferences file in this session's HOME.
    std::string preferencesFile() const;

    // Polls until the predicate holds; false after the timeout.
    static bool waitUntil(const std::function<bool()>& predicate,
                          std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));

    // Windows, by WM_CLASS (instance or class, exact) and title.
    std::vector<XWindow> windowsOfClass(const std::string& wmClass) const;
    std::optional<XWindow> findWindow(const std::string& wmClass, const std::string& title) const;
    std::optional<XWindow> findViewableWindow(const std::string& wmClass,
                                              const std::string& title) const;
    // A viewable dialog (message box, sheet) of that class and title.
    std::optional<XWindow> findDialog(const std::string& wmClass, const std::string& title) const;
    // A viewable popup menu (override-redirect, not embedded) of that class.
    std::optional<XWindow> findPopupMenu(const std::string& wmClass) const;
    // The window's _NET_WM_WINDOW_TYPE names, e.g. "_NET_WM_WINDOW_TYPE_DIALOG".
    std::vector<std::string> windowTypes(XWindow window) const;
    bool overrideRedirect(XWindow window) const;
    // A window of that class embedded in the tray host, viewable.
    std::optional<XWindow> trayIconOf(const std::string& wmClass) const;
    std::optional<WindowGeometry> geometry(XWindow window) const;
    bool viewable(XWindow window) const;
    std::string title(XWindow window) const;
    std::optional<XWindow> activeWindow() const;
    // The window that has the keyboard focus, or the top-level holding it.
    std::optional<XWindow> focusWindow() const;

    // Input through XTEST (xdotool).
    bool click(int x, int y, int button = 1);
    bool key(const std::string& keys); // e.g. "ctrl+grave", "Return"
    bool type(const std::string& text);
    bool activate(XWindow window);

    // Pixels of a window, as 0xRRGGBB values row by row; empty if it cannot be read.
    std::vector<unsigned> pixels(XWindow window) const;
    // Saves a PNG of the whole screen; true on success.
    bool screenshot(const std::string& path) const;

    // The CLIPBOARD selection's text as UTF-8, as another application would paste it.
    std::optional<std::string> clipboardText() const;

private:
    bool startServer();
    bool startWindowManager();
    bool startTray();
    bool run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

    TempDir m_root;
    std::string m_display;
    struct XConnection;
    std::unique_ptr<XConnection> m_x;
    std::unique_ptr<Process> m_server;
    std::unique_ptr<Process> m_windowManager;
    std::unique_ptr<Process> m_tray;
    bool m_ready = false;
    std::string m_why;
};

} // namespace testsupport

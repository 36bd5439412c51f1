// SPDX-License-Identifier: MIT
// What the clipboard manager's end-to-end tests share: preferences and a history seeded in a
// real data file before the program starts, the program on a private desktop, editors to
// copy in and paste into, and the history read back from the data file after quitting.
#pragma once

#include "tests/support/CountOf.h"
#include "tests/support/DataFileSeed.h"
#include "tests/support/QuillerSteps.h"
#include "tests/support/TrayDriver.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

namespace testsupport {

class ClipboardE2EFixture : public ::testing::Test
{
protected:
    using XSession = testsupport::XSession;

    struct Preferences
    {
        int maxItems = 10;
        int upgradeToShortcut = -1; // paste-backs that promote an item; -1: never
        bool loadOnStartup = true;
        bool autoSave = true;           // and so saved at quit, where a test reads the history back
        bool recordEveryChange = false; // also the copies made without the copy keys
    };

    void SetUp() override
    {
        ASSERT_TRUE(session.ready()) << session.why();
        dataFile = session.workDir() + "/qxdat.dbf";
    }

    void TearDown() override
    {
        if (HasFailure() && quiller) {
            session.screenshot("/tmp/e2e-clipboard.png");
            std::cerr << "Quiller's log:\n" << quiller->log() << std::endl;
        }
    }

    void writePreferences(const Preferences& preferences)
    {
        std::ostringstream file;
        file << "[Prefrences]\nClipboardActive=1\nShortcutsCaseSensative=0\n"
                "ClipboardMgrKeys=0\nEditorPath=notepad\nMaxClipboardItems="
             << preferences.maxItems << "\nAutoPasteShortcut=1\ndatabase=" << dataFile
             << "\nClipboardAutoSave=" << (preferences.autoSave ? 1 : 0)
             << "\nLoadClipboardOnStartup=" << (preferences.loadOnStartup ? 1 : 0)
             << "\nUpgradeToShortcut=" << preferences.upgradeToShortcut
             << "\nRecordEveryClipboardChange=" << (preferences.recordEveryChange ? 1 : 0) << "\n";
        writePreferencesFile(session.preferencesFile(), file.str());
    }

    // An application to paste into: its command line and its window's class.
    struct App
    {
        std::vector<std::string> argv;
        std::string wmClass;
    };

    // Preferences and a saved history, then the program, then the application (a text
    // editor unless given) in front.
    void startWith(const Preferences& preferences, const std::vector<std::string>& history,
                   std::optional<App> app = std::nullopt)
    {
        writePreferences(preferences);
        ASSERT_NO_FATAL_FAILURE(seedDataFile(dataFile, {}, history));
        ASSERT_NO_FATAL_FAILURE(startQuiller());
        const App shown = app.value_or(
            App{{"mousepad", "--disable-server", session.file("notes.txt")}, "Mousepad"});
        editor = startApp(shown.argv, shown.wmClass);
        ASSERT_NE(editor, 0u);
    }

    void startQuiller()
    {
        quiller = session.launchQuiller({{"QT_LOGGING_RULES", "scrivlet.*.debug=true"}});
        ASSERT_TRUE(quiller);
        ASSERT_TRUE(tray.waitForIcon()) << quiller->log();
    }

    // Ends Quiller as the desktop's logout does, and waits for its shut-down to finish.
    void quitQuiller()
    {
        quiller->signal(SIGTERM);
        ASSERT_EQ(quiller->waitForExit(std::chrono::seconds(10)), std::optional<int>(0))
            << quiller->log();
    }

    std::size_t logCount(const std::string& needle) const
    {
        return countOf(quiller->log(), needle);
    }

    // Waits until the program's log holds the line more often than it did before.
    bool logGrows(const std::string& needle, std::size_t before) const
    {
        return XSession::waitUntil([&] { return logCount(needle) > before; },
                                   std::chrono::seconds(5));
    }

    XWindow startApp(const std::vector<std::string>& argv, const std::string& wmClass)
    {
        apps.push_back(session.launch(argv, wmClass));
        const std::optional<XWindow> window = waitForWindow(session, wmClass);
        EXPECT_TRUE(window) << wmClass << " did not show its window";
        if (window) {
            EXPECT_TRUE(focusOn(*window));
        }
        return window.value_or(0);
    }

    bool focusOn(XWindow window)
    {
        session.activate(window);
        return XSession::waitUntil([&] { return session.activeWindow() == window; },
                                   std::chrono::seconds(5));
    }

    // Replaces the editor's whole text by typing.
    void setText(const std::string& text)
    {
        session.key("ctrl+a");
        session.key("BackSpace");
        if (!text.empty())
            session.type(text);
    }

    // The copy window: copy-key messages this close after a copy belong to it. Real time
    // that must pass before the next Ctrl+C is a copy of its own.
    static void letTheCopyWindowEnd()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }

    // Ctrl+C, then the copy window's end.
    std::string copied()
    {
        session.key("ctrl+c");
        letTheCopyWindowEnd();
        return session.clipboardText().value_or("<no clipboard text>");
    }

    // Ctrl+C over the whole text, then the copy window's end.
    void copyAll()
    {
        session.key("ctrl+a");
        session.key("ctrl+c");
        letTheCopyWindowEnd();
    }

    // Copies the whole text and waits until the history has taken it.
    void copyIntoHistory(const std::string& text)
    {
        const std::size_t added = logCount("added a copy to the history");
        setText(text);
        copyAll();
        ASSERT_TRUE(logGrows("added a copy to the history", added)) << text;
    }

    // What the editor holds, through a copy of all of it.
    std::string editorText()
    {
        copyAll();
        return session.clipboardText().value_or("<no clipboard text>");
    }

    // Holds the keys down long enough for the server to repeat them.
    void holdKeys(const std::string& keys, std::chrono::milliseconds duration)
    {
        auto down = session.launch({"xdotool", "keydown", keys}, "xdotool-down");
        down->waitForExit(std::chrono::seconds(5));
        std::this_thread::sleep_for(duration);
        auto up = session.launch({"xdotool", "keyup", keys}, "xdotool-up");
        up->waitForExit(std::chrono::seconds(5));
    }

    // A left click on the tray icon toggles the tool between enabled and disabled; waits
    // until the program says that it is now as asked.
    void toggleAtTheTray(bool enable)
    {
        const std::string nowSaid = enable ? "scrivlet.app: enabled" : "scrivlet.app: disabled";
        const std::size_t before = logCount(nowSaid);
        ASSERT_TRUE(tray.click(1));
        ASSERT_TRUE(logGrows(nowSaid, before)) << quiller->log();
        // Two clicks on the icon closer than the double-click time make a double click: real
        // time that must pass before the next one.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }

    std::optional<XWindow> sheet() const { return session.findDialog("Quiller", "Clipboard"); }

    // Presses the paste keys over the editor and waits for the sheet. The keyboard hook is
    // installed again only once the previous sheet's paste-back has finished, so keys
    // pressed in that moment go unseen, as they would for a user: press them again then.
    bool openSheet(const std::string& keys = "ctrl+shift")
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            session.key(keys);
            if (XSession::waitUntil([&] { return sheet().has_value(); }, std::chrono::seconds(2)))
                return true;
        }
        return false;
    }

    // The paste keys over an application that has its own chord with them: a press that is
    // not the chosen pair is heard and left alone. The program's line for it is the fence.
    void pressTheWrongPair()
    {
        const std::size_t before = logCount("paste keys ignored: not the chosen");
        session.key("ctrl+alt");
        ASSERT_TRUE(logGrows("paste keys ignored: not the chosen", before)) << quiller->log();
    }

    // Opens the sheet with the paste keys and waits until it has the keyboard.
    void openSheetForKeys()
    {
        ASSERT_TRUE(openSheet()) << quiller->log();
        const XWindow shown = *sheet();
        ASSERT_TRUE(XSession::waitUntil([&] { return session.focusWindow() == shown; },
                                        std::chrono::seconds(3)))
            << "the sheet does not have the keyboard focus";
    }

    // After the key that pastes an item: the sheet goes, the application that had the
    // foreground has it back and has fetched the item (keys typed from now on come after it).
    void waitForPasteBack(std::size_t pastedBefore)
    {
        ASSERT_TRUE(
            XSession::waitUntil([&] { return !sheet().has_value(); }, std::chrono::seconds(5)))
            << "the sheet stays";
        ASSERT_TRUE(XSession::waitUntil([&] { return session.activeWindow() == editor; },
                                        std::chrono::seconds(3)))
            << "the application is not back in the foreground";
        ASSERT_TRUE(
            XSession::waitUntil([&] { return pastes() > pastedBefore; }, std::chrono::seconds(5)))
            << "the item was not pasted";
    }

    // Picks the row with the keyboard and pastes it into the editor.
    void pasteRow(int row)
    {
        const std::size_t pastedBefore = pastes();
        ASSERT_NO_FATAL_FAILURE(openSheetForKeys());
        session.key("Home");
        for (int i = 0; i < row; ++i)
            session.key("Down");
        session.key("Return");
        ASSERT_NO_FATAL_FAILURE(waitForPasteBack(pastedBefore));
    }

    std::size_t pastes() const { return logCount("clipboard: pasted"); }

    XSession session;
    TrayDriver tray{session};
    std::string dataFile;
    std::unique_ptr<Process> quiller;
    std::vector<std::unique_ptr<Process>> apps;
    XWindow editor = 0;
};

} // namespace testsupport

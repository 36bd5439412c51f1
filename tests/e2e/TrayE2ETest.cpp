// SPDX-License-Identifier: MIT
// The program as a user meets it: started on a desktop with a tray, driven with the mouse and
// the keyboard through its tray icon.
#include "tests/support/FileText.h"
#include "tests/support/TrayDriver.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace std::chrono_literals;
using testsupport::XSession;
using testsupport::XWindow;

using testsupport::readFile;

namespace {

class TrayE2ETest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(session.ready()) << session.why(); }

    XWindow waitForTrayIcon()
    {
        std::optional<XWindow> icon;
        EXPECT_TRUE(XSession::waitUntil(
            [&] { return (icon = session.trayIconOf("Quiller")).has_value(); }, 15s))
            << "no tray icon; log:\n"
            << (quiller ? quiller->log() : "");
        return icon.value_or(0);
    }

    // The icon's pixels; the tray host may embed a new window when the icon changes.
    std::vector<unsigned> trayPixels()
    {
        const auto icon = session.trayIconOf("Quiller");
        return icon ? session.pixels(*icon) : std::vector<unsigned>();
    }

    std::optional<XWindow> menuWindow() { return session.findPopupMenu("Quiller"); }

    void quitThroughMenu()
    {
        ASSERT_TRUE(tray.openMenu());
        session.key("q");
        ASSERT_TRUE(tray.waitForDialog("Scrivlet")) << "no quit question";
        session.key("Return");
    }

    XSession session;
    testsupport::TrayDriver tray{session};
    std::unique_ptr<testsupport::Process> quiller;
};

TEST_F(TrayE2ETest, FirstRunShowsSplashAndIconTogglesAndQuitSavesPreferences)
{
    quiller = session.launchQuiller();
    ASSERT_TRUE(quiller);
    ASSERT_NE(waitForTrayIcon(), 0u);

    // The splash is on screen at start and gone a few seconds later.
    auto splash = [&] {
        for (XWindow w : session.windowsOfClass("Quiller")) {
            const auto box = session.geometry(w);
            if (session.viewable(w) && box && box->width == 400 && box->height == 98)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(splash());
    EXPECT_TRUE(XSession::waitUntil([&] { return !splash(); }, 6s));

    // A first run writes every preference and creates the data file in the working directory.
    EXPECT_TRUE(std::filesystem::exists(session.workDir() + "/qxdat.dbf"));
    const std::string firstPreferences = readFile(session.preferencesFile());
    EXPECT_NE(firstPreferences.find("[Prefrences]"), std::string::npos);
    EXPECT_NE(firstPreferences.find("ClipboardActive=1"), std::string::npos);

    // A left click disables: another icon; a second one enables again: the first icon back.
    const auto enabledPixels = trayPixels();
    ASSERT_FALSE(enabledPixels.empty());
    ASSERT_TRUE(tray.click(1));
    EXPECT_TRUE(XSession::waitUntil(
        [&] {
            const auto now = trayPixels();
            return !now.empty() && now != enabledPixels;
        },
        5s));
    EXPECT_NE(quiller->log().find("disabled"), std::string::npos);
    ASSERT_TRUE(tray.click(1));
    EXPECT_TRUE(XSession::waitUntil([&] { return trayPixels() == enabledPixels; }, 5s));

    // "No" to the quit question leaves the program running.
    ASSERT_TRUE(tray.openMenu());
    session.key("q");
    ASSERT_TRUE(tray.waitForDialog("Scrivlet"));
    session.key("n");
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return !session.findDialog("Quiller", "Scrivlet").has_value(); }, 5s));
    // The menu opening again is the fence: a program on its way out after the answer would
    // handle no click after it.
    ASSERT_TRUE(tray.openMenu()) << quiller->log();
    EXPECT_TRUE(quiller->running());
    session.key("Escape");
    ASSERT_TRUE(XSession::waitUntil([&] { return !menuWindow().has_value(); }, 5s));

    quitThroughMenu();
    const auto code = quiller->waitForExit(10s);
    ASSERT_TRUE(code.has_value()) << quiller->log();
    EXPECT_EQ(*code, 0);
    const std::string saved = readFile(session.preferencesFile());
    for (const char* key :
         {"ClipboardActive=1", "ShortcutsCaseSensative=0", "ClipboardMgrKeys=0",
          "EditorPath=notepad", "MaxClipboardItems=10", "AutoPasteShortcut=1",
          "ClipboardAutoSave=0", "LoadClipboardOnStartup=0", "UpgradeToShortcut=-1"})
        EXPECT_NE(saved.find(key), std::string::npos) << key << " missing in\n" << saved;
    EXPECT_NE(saved.find("database=" + session.workDir() + "/qxdat.dbf"), std::string::npos)
        << saved;
}

TEST_F(TrayE2ETest, SplashHidesOnAClickAndQuitWhileAboutBoxIsOpenClosesItAndEnds)
{
    quiller = session.launchQuiller();
    ASSERT_NE(waitForTrayIcon(), 0u);
    std::optional<XWindow> splash;
    for (XWindow w : session.windowsOfClass("Quiller")) {
        const auto types = session.windowTypes(w);
        if (session.viewable(w) &&
            std::find(types.begin(), types.end(), "_NET_WM_WINDOW_TYPE_SPLASH") != types.end())
            splash = w;
    }
    ASSERT_TRUE(splash.has_value());
    const auto box = session.geometry(*splash).value();
    session.click(box.centreX(), box.centreY(), 1);
    EXPECT_TRUE(XSession::waitUntil([&] { return !session.viewable(*splash); }, 1s));

    ASSERT_TRUE(tray.openMenu());
    session.key("h");
    session.key("a");
    ASSERT_TRUE(tray.waitForDialog("About Scrivlet")) << quiller->log();

    quitThroughMenu();
    const auto code = quiller->waitForExit(10s);
    ASSERT_TRUE(code.has_value()) << "still running with the About box open\n" << quiller->log();
    EXPECT_EQ(*code, 0);
    EXPECT_NE(readFile(session.preferencesFile()).find("MaxClipboardItems=10"), std::string::npos);
}

TEST_F(TrayE2ETest, HelpOpensThePageOfTheWorkingDirectoryWithTheDesktopsHandler)
{
    // A stand-in browser, registered for HTML in this session's HOME, records what it is given.
    const std::string recorder = session.file("browser.sh");
    const std::string record = session.file("browser-args.txt");
    std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > " << record << "\n";
    std::filesystem::permissions(recorder, std::filesystem::perms::owner_all);
    const std::string applications = session.home() + "/.local/share/applications";
    std::filesystem::create_directories(applications);
    std::ofstream(applications + "/recorder.desktop")
        << "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" << recorder
        << " %f\nMimeType=text/html;\n";
    auto mime = session.launch({"xdg-mime", "default", "recorder.desktop", "text/html"}, "mime");
    ASSERT_EQ(mime->waitForExit(10s).value_or(-1), 0);

    quiller = session.launchQuiller();
    ASSERT_NE(waitForTrayIcon(), 0u);
    ASSERT_TRUE(tray.openMenu());
    session.key("h");
    session.key("s");
    ASSERT_TRUE(XSession::waitUntil([&] { return !readFile(record).empty(); }, 10s))
        << quiller->log();
    EXPECT_EQ(readFile(record), session.workDir() + "/qxhlp.html\n");

    // Without the page the user is told so.
    std::filesystem::remove(session.workDir() + "/qxhlp.html");
    ASSERT_TRUE(tray.openMenu());
    session.key("h");
    session.key("s");
    EXPECT_TRUE(tray.waitForDialog("Scrivlet"));
    EXPECT_NE(quiller->log().find("was not found"), std::string::npos);
}

TEST(NoTrayE2ETest, WithoutATrayTheUserIsToldAndTheProgramStillQuitsInOrder)
{
    XSession session(XSession::Tray::Absent);
    ASSERT_TRUE(session.ready()) << session.why();
    auto quiller = session.launchQuiller();
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return session.findDialog("Quiller", "Scrivlet").has_value(); }, 15s))
        << quiller->log();
    EXPECT_NE(quiller->log().find("No system tray was found"), std::string::npos);
    // The notice does not hold the program: a log-out still ends it and saves.
    quiller->signal(SIGTERM);
    EXPECT_EQ(quiller->waitForExit(5s).value_or(-1), 0) << quiller->log();
    EXPECT_NE(readFile(session.preferencesFile()).find("ClipboardActive=1"), std::string::npos);
}

TEST_F(TrayE2ETest, MissingDataFileIsCreatedOnlyWhenTheUserAgrees)
{
    // A first run, ended by a signal, leaves the preferences behind.
    quiller = session.launchQuiller();
    ASSERT_NE(waitForTrayIcon(), 0u);
    quiller->stop();
    ASSERT_EQ(quiller->waitForExit(1s).value_or(-1), 0) << quiller->log();
    const std::string dataFile = session.workDir() + "/qxdat.dbf";
    ASSERT_TRUE(std::filesystem::remove(dataFile));

    // No: the program ends with 0 before any window or tray icon exists.
    quiller = session.launchQuiller();
    ASSERT_TRUE(tray.waitForDialog("Scrivlet"));
    session.key("n");
    ASSERT_EQ(quiller->waitForExit(5s).value_or(-1), 0) << quiller->log();
    EXPECT_FALSE(session.trayIconOf("Quiller").has_value());
    EXPECT_FALSE(std::filesystem::exists(dataFile));

    // Yes: a new data file, and the program runs.
    quiller = session.launchQuiller();
    ASSERT_TRUE(tray.waitForDialog("Scrivlet"));
    session.key("Return");
    EXPECT_NE(waitForTrayIcon(), 0u);
    EXPECT_TRUE(std::filesystem::exists(dataFile));
}

} // namespace

// SPDX-License-Identifier: MIT
// The clipboard manager's keys among real applications' own: editors' and terminals' chords
// and clicks with Ctrl+Shift do what the application does and open nothing, the chord alone
// opens the manager, a terminal's Ctrl+C copies nothing and its Ctrl+Shift+C copies; and the
// history follows the data file chosen in Properties.
#include "tests/clipboard/ClipboardE2EFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

using namespace std::chrono_literals;
using testsupport::savedHistory;
using testsupport::seedDataFile;
using testsupport::XSession;
using testsupport::XWindow;

namespace {

// xterm with the copy and paste keys of desktop terminals, over a program that neither
// ends on Ctrl+C nor writes anything but what is typed.
const std::vector<std::string> kTerminal{
    "xterm",
    "-xrm",
    "XTerm*VT100.translations: #override Ctrl Shift <Key>C: copy-selection(CLIPBOARD)\\n"
    "Ctrl Shift <Key>V: insert-selection(CLIPBOARD)",
    "-geometry",
    "60x10",
    "-e",
    "sh",
    "-c",
    "trap '' INT; printf 'selectme\\n'; exec cat"};

class ClipboardKeysE2ETest : public testsupport::ClipboardE2EFixture
{
protected:
    void writePreferences(int autoSave)
    {
        ClipboardE2EFixture::writePreferences(
            {.maxItems = 10, .loadOnStartup = false, .autoSave = autoSave != 0});
    }

    // Presses the manager's chord alone: the sheet opens, over the application, once for
    // every press of the paste keys that reached the program. A chord pressed earlier that
    // had opened a sheet would show as a second count.
    void chordOpensTheManagerOnce(const std::string& chord, XWindow app)
    {
        session.key(chord);
        ASSERT_TRUE(XSession::waitUntil([&] { return sheet().has_value(); }, 5s))
            << chord << " alone did not open the manager";
        EXPECT_EQ(logCount("paste keys over window"), ++managerOpenings);
        session.key("Escape");
        ASSERT_TRUE(XSession::waitUntil([&] { return !sheet().has_value(); }, 5s));
        ASSERT_TRUE(XSession::waitUntil([&] { return session.activeWindow() == app; }, 5s));
    }

    std::size_t managerOpenings = 0;
};

TEST_F(ClipboardKeysE2ETest, ApplicationsKeepTheirChordsAndTheChordAloneOpensTheManager)
{
    writePreferences(0);
    seedDataFile(dataFile, {}, {});
    startQuiller();

    struct Editor
    {
        std::vector<std::string> argv;
        std::string wmClass;
    };
    const Editor editors[] = {
        {{"mousepad", "--disable-server", session.file("notes.txt")}, "Mousepad"},
        {{"featherpad", session.file("notes.cpp")}, "featherpad"},
    };
    for (const Editor& each : editors) {
        SCOPED_TRACE(each.wmClass);
        const XWindow window = startApp(each.argv, each.wmClass);
        ASSERT_NE(window, 0u);
        session.type("alpha beta gamma");
        session.key("End");
        session.key("ctrl+shift+Left");
        EXPECT_EQ(copied(), "gamma");
        session.key("Home");
        session.key("ctrl+shift+Right");
        EXPECT_EQ(copied().substr(0, 5), "alpha");
        session.key("Home");
        session.key("ctrl+shift+End");
        EXPECT_EQ(copied(), "alpha beta gamma");
        session.key("ctrl+shift+c");
        session.key("ctrl+shift+v");
        session.key("ctrl+shift+z");
        // A click with both modifiers held (Ctrl+Shift+click opens a link in a browser) is
        // the application's too.
        const auto box = session.geometry(window);
        ASSERT_TRUE(box);
        session.launch({"xdotool", "keydown", "ctrl+shift"}, "xdotool-down")->waitForExit(5s);
        session.click(box->centreX(), box->centreY());
        session.launch({"xdotool", "keyup", "ctrl+shift"}, "xdotool-up")->waitForExit(5s);
        EXPECT_FALSE(sheet().has_value());
        chordOpensTheManagerOnce("ctrl+shift", window);
    }

    const XWindow terminal = startApp(kTerminal, "XTerm");
    ASSERT_NE(terminal, 0u);
    for (const char* chord :
         {"ctrl+shift+Left", "ctrl+shift+Right", "ctrl+shift+End", "ctrl+shift+c", "ctrl+shift+v"})
        session.key(chord);
    chordOpensTheManagerOnce("ctrl+shift", terminal);
}

TEST_F(ClipboardKeysE2ETest, TerminalCopiesOnlyWhatItPutsOnTheClipboard)
{
    writePreferences(1);
    seedDataFile(dataFile, {}, {});
    startQuiller();
    // An earlier copy that the history does not have: a Ctrl+C that copies nothing must not
    // take it.
    std::ofstream(session.file("earlier.txt")) << "earlier copy";
    apps.push_back(session.launch(
        {"xclip", "-quiet", "-selection", "clipboard", "-i", session.file("earlier.txt")},
        "xclip"));
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return session.clipboardText() == std::optional<std::string>("earlier copy"); }, 5s));

    const XWindow terminal = startApp(kTerminal, "XTerm");
    ASSERT_NE(terminal, 0u);
    // An owner change a moment before the copy key counts as the copy's own (the application
    // may be quicker than the key's message): real time that must pass, so that the earlier
    // copy is older than that.
    std::this_thread::sleep_for(600ms);
    session.key("ctrl+c");
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return logCount("no application took the clipboard after the copy key") == 1; }, 5s));

    // Selecting with the mouse puts the word in the primary selection only; Ctrl+Shift+C
    // copies it to the clipboard, and that copy enters the history.
    const auto box = session.geometry(terminal);
    ASSERT_TRUE(box);
    ASSERT_TRUE(session.click(box->x + 12, box->y + 8));
    ASSERT_TRUE(session.click(box->x + 12, box->y + 8));
    ASSERT_TRUE(XSession::waitUntil(
        [&] {
            return testsupport::primarySelection(session) == std::optional<std::string>("selectme");
        },
        5s));
    session.key("ctrl+shift+c");
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return session.clipboardText() == std::optional<std::string>("selectme"); }, 5s))
        << session.clipboardText().value_or("<none>");
    ASSERT_TRUE(
        XSession::waitUntil([&] { return logCount("added a copy to the history") == 1; }, 5s));

    // Auto-save keeps the copies since its last tick when the program quits.
    quitQuiller();
    EXPECT_EQ(savedHistory(dataFile), std::vector<std::string>{"selectme"});
}

TEST_F(ClipboardKeysE2ETest, HistoryFollowsTheDataFileChosenInProperties)
{
    writePreferences(1);
    seedDataFile(dataFile, {}, {"first file's item"});
    const std::string other = session.workDir() + "/other.dbf";
    seedDataFile(other, {}, {"other file's item 1", "other file's item 2"});
    startQuiller();
    editor = startApp({"mousepad", "--disable-server", session.file("notes.txt")}, "Mousepad");
    ASSERT_NE(editor, 0u);
    session.type("before the switch");
    session.key("ctrl+a");
    ASSERT_EQ(copied(), "before the switch");

    // Properties, "..." (the second stop of the focus chain), the other file, Ok.
    ASSERT_TRUE(tray.choose("p"));
    ASSERT_TRUE(tray.waitForDialog("Properties"));
    const XWindow properties = *session.findDialog("Quiller", "Properties");
    ASSERT_TRUE(focusOn(properties));
    session.key("Tab");
    session.key("Tab");
    session.key("space");
    ASSERT_TRUE(tray.waitForDialog("Data file"));
    const XWindow files = *session.findDialog("Quiller", "Data file");
    ASSERT_TRUE(XSession::waitUntil([&] { return session.focusWindow() == files; }, 5s));
    session.type(other);
    session.key("Return");
    if (!tray.waitForDialogGone("Data file"))
        session.key("Return"); // the first one took the completion
    ASSERT_TRUE(tray.waitForDialogGone("Data file"));
    // From "..." on to "Ok".
    ASSERT_TRUE(focusOn(properties));
    session.key("Tab");
    session.key("Return");
    ASSERT_TRUE(tray.waitForDialogGone("Properties"));
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return logCount("the clipboard history follows the data file") == 1; }, 5s));

    ASSERT_TRUE(focusOn(editor));
    session.key("ctrl+a");
    session.type("after the switch");
    session.key("ctrl+a");
    ASSERT_EQ(copied(), "after the switch");
    quitQuiller();
    EXPECT_EQ(savedHistory(dataFile),
              (std::vector<std::string>{"first file's item", "before the switch"}));
    EXPECT_EQ(savedHistory(other),
              (std::vector<std::string>{"other file's item 1", "other file's item 2",
                                        "after the switch"}));
}

} // namespace

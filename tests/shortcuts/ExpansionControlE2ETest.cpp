// SPDX-License-Identifier: MIT
// Expansion under the tray's control and on odd input: disabled at the tray, a picture on
// the clipboard, a hot key reported twice, another layout, the found icon, the case rule,
// and the shortcuts sheet opened by its hot key.
#include "tests/shortcuts/ExpansionE2EFixture.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;
using testsupport::countOf;
using testsupport::kFeatherPad;
using testsupport::kMousepad;
using testsupport::kUserText;
using testsupport::readFile;
using testsupport::XSession;
using testsupport::XWindow;

namespace {

class ExpansionControlE2ETest : public testsupport::ExpansionE2EFixture
{
};

TEST_F(ExpansionControlE2ETest, NothingHappensWhileDisabledAtTheTray)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(kMousepad));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));

    const auto icon = session.trayIconOf("Quiller");
    ASSERT_TRUE(icon);
    const auto box = session.geometry(*icon);
    ASSERT_TRUE(box);
    ASSERT_TRUE(session.click(box->centreX(), box->centreY(), 1));
    ASSERT_TRUE(XSession::waitUntil([&] { return countOf(quiller->log(), "disabled") == 1; }, 5s));
    ASSERT_TRUE(focusEditor());
    ASSERT_TRUE(session.type("abc"));
    // While disabled the hook is removed: the program hears nothing. The resolution after
    // enabling again is the fence: had this press been reported, it would come before it.
    session.key("ctrl+grave");
    EXPECT_EQ(resolutions(), 0u);
    EXPECT_EQ(editorText("abc"), "abc");

    ASSERT_TRUE(session.click(box->centreX(), box->centreY(), 1));
    ASSERT_TRUE(XSession::waitUntil([&] { return countOf(quiller->log(), "enabled") >= 1; }, 5s));
    ASSERT_TRUE(focusEditor());
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(resolutions(), 1u);
    EXPECT_EQ(editorText("Alpha Beta Gamma"), "Alpha Beta Gamma");
    EXPECT_EQ(session.clipboardText(), kUserText);

    // The record was written once: after every removal and reinstallation of the hook it still
    // names the first installation.
    const std::string record = readFile(session.workDir() + "/fm.tmp");
    ASSERT_EQ(record.size(), 12u);
    EXPECT_EQ(record.substr(4, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(record.substr(8, 4), std::string(4, '\0'));
}

TEST_F(ExpansionControlE2ETest, APictureOnTheClipboardComesBackAsThePicture)
{
    std::string picture = "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 20000; ++i)
        picture += static_cast<char>(i * 31);
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(kMousepad));
    ASSERT_NO_FATAL_FAILURE(userCopies(picture, "image/png"));
    ASSERT_TRUE(session.type("abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(editorText("Alpha Beta Gamma"), "Alpha Beta Gamma");
    const std::string back = pasted("image/png").value_or("");
    EXPECT_TRUE(back == picture) << back.size() << " bytes back of " << picture.size();
    // No text was made up for it.
    EXPECT_FALSE(pasted("UTF8_STRING").has_value());
}

TEST_F(ExpansionControlE2ETest, AHotKeyReportedTwiceExpandsOnce)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(kMousepad));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));
    ASSERT_TRUE(session.type("rep"));
    // A machine too busy to run Quiller before the key comes up: back-quote, released while
    // Ctrl is still down, is reported twice before the first report can suspend the hook.
    // The replacement ends in an abbreviation, which the second report must not expand.
    const std::size_t before = resolutions();
    quiller->signal(SIGSTOP);
    auto keys = session.launch(
        {"xdotool", "keydown", "ctrl", "keydown", "grave", "keyup", "grave", "keyup", "ctrl"},
        "xdotool");
    // Once xdotool has exited the server has the keys, and the reports wait on the stopped
    // program's connection: both are there when it runs again.
    ASSERT_TRUE(keys && keys->waitForExit(5s).has_value());
    quiller->signal(SIGCONT);
    ASSERT_TRUE(XSession::waitUntil([&] { return resolutions() > before; }, 10s));
    // The second report is absorbed, or never made when the first suspended the hook before
    // the second press was read. Either way the clipboard sheet's chord, pressed now, comes
    // to the program behind it: once the sheet is open, a second resolution would have run.
    std::optional<XWindow> sheet;
    for (int attempt = 0; attempt < 3 && !sheet; ++attempt) {
        session.key("ctrl+shift");
        XSession::waitUntil(
            [&] { return (sheet = session.findDialog("Quiller", "Clipboard")).has_value(); }, 3s);
    }
    ASSERT_TRUE(sheet) << quiller->log();
    EXPECT_EQ(resolutions(), before + 1);
    session.key("Escape");
    ASSERT_TRUE(
        XSession::waitUntil([&] { return !session.findDialog("Quiller", "Clipboard"); }, 5s));
    ASSERT_TRUE(focusEditor());
    EXPECT_EQ(editorText("text then abc"), "text then abc");
    EXPECT_EQ(session.clipboardText(), kUserText);
}

TEST_F(ExpansionControlE2ETest, OnAFrenchLayoutTheHotKeyIsTheKeyLeftOfOne)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(useFrenchLayout());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(kMousepad));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));
    // On AZERTY the key left of 1 types "²", and the letters sit elsewhere: Quiller's own
    // Ctrl+Shift+Left, Ctrl+C and Ctrl+V must still reach the editor as those keys.
    ASSERT_TRUE(session.type("abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey("twosuperior"));
    EXPECT_EQ(editorText("Alpha Beta Gamma"), "Alpha Beta Gamma");
    EXPECT_EQ(session.clipboardText(), kUserText);
}

TEST_F(ExpansionControlE2ETest, TheTrayShowsTheFoundIconForTwoSeconds)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(kMousepad));
    auto trayPixels = [&] {
        const auto icon = session.trayIconOf("Quiller");
        return icon ? session.pixels(*icon) : std::vector<unsigned>();
    };
    const std::vector<unsigned> enabled = trayPixels();
    ASSERT_FALSE(enabled.empty());

    // No expansion, no found icon.
    ASSERT_TRUE(session.type("xyz"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(trayPixels(), enabled);

    ASSERT_TRUE(session.type(" abc"));
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    // The expansion's found icon is the fence: had the first resolution shown it, it would
    // have said so before.
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return countOf(quiller->log(), "showing the found icon") > 0; }, 5s));
    EXPECT_EQ(countOf(quiller->log(), "showing the found icon"), 1u);
    EXPECT_TRUE(XSession::waitUntil([&] { return trayPixels() != enabled; }, 1s));
    EXPECT_TRUE(XSession::waitUntil([&] { return trayPixels() == enabled; }, 5s));
    EXPECT_GE(std::chrono::steady_clock::now() - pressed, 1900ms);
}

TEST_F(ExpansionControlE2ETest, CaseSensitiveAbbreviationsMatchExactly)
{
    ASSERT_NO_FATAL_FAILURE(prepare(/*caseSensitive=*/true));
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(kMousepad));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));
    ASSERT_TRUE(session.type("ABC"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    ASSERT_TRUE(session.type(" abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    ASSERT_TRUE(session.type(" Abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(editorText("CAPITALS Alpha Beta Gamma Abc"), "CAPITALS Alpha Beta Gamma Abc");
    EXPECT_EQ(session.clipboardText(), kUserText);
}

TEST_F(ExpansionControlE2ETest, CtrlCommaOpensTheShortcutsSheetAndClosingGivesTheFocusBack)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(kFeatherPad));
    session.key("ctrl+comma");
    std::optional<XWindow> sheet;
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return (sheet = session.findDialog("Quiller", "Shortcuts")).has_value(); }, 10s))
        << quiller->log();
    EXPECT_TRUE(XSession::waitUntil([&] { return session.activeWindow() == sheet; }, 5s));
    session.key("Escape");
    EXPECT_TRUE(XSession::waitUntil(
        [&] { return !session.findDialog("Quiller", "Shortcuts").has_value(); }, 5s));
    EXPECT_TRUE(XSession::waitUntil([&] { return session.activeWindow() == window; }, 5s));

    // The hook is back: expansion works again in the editor.
    ASSERT_TRUE(session.type("abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(editorText("Alpha Beta Gamma"), "Alpha Beta Gamma");
}

} // namespace

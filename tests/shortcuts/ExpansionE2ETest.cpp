// SPDX-License-Identifier: MIT
// Expansion as a user meets it: Quiller on a private desktop with a tray, real editors from
// the distribution (GTK and Qt), abbreviations typed and expanded with Ctrl+back-quote.
#include "tests/shortcuts/ExpansionE2EFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <thread>

using namespace std::chrono_literals;
using testsupport::Editor;
using testsupport::kFeatherPad;
using testsupport::kMousepad;
using testsupport::kUserText;
using testsupport::XSession;
using testsupport::XWindow;

namespace {

class ExpansionE2ETest : public testsupport::ExpansionE2EFixture,
                         public ::testing::WithParamInterface<testsupport::Editor>
{
};

TEST_P(ExpansionE2ETest, AbbreviationsAreReplacedAndTheClipboardComesBack)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(GetParam()));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));

    std::string expected;
    struct Step
    {
        const char* typed;
        const char* result;
    };
    const Step steps[] = {
        {"abc", "Alpha Beta Gamma"}, {" ml", " line one\nline two"},
        {" UNI", " é ß 日本語"}, // the case rule: typed in capitals, stored in lower case
        {" qt", " quoted 'text'"},   {" xyz", " xyz"}, // no abbreviation: selected and deselected
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        ASSERT_TRUE(session.type(step.typed));
        ASSERT_NO_FATAL_FAILURE(pressHotKey());
        expected += step.result;
    }
    // Each abbreviation was known from the keys typed: no copy was needed.
    EXPECT_EQ(knownWords(), 4u);
    // Nothing is left selected: typing goes on behind the last word.
    ASSERT_TRUE(session.type("Q"));
    expected += "Q";
    EXPECT_EQ(editorText(expected), expected);
    EXPECT_EQ(session.clipboardText(), kUserText);
}

TEST_P(ExpansionE2ETest, NoWrongPasteAndNoLostClipboardWithBothCoresBusy)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(GetParam()));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));
    loadBothCores();

    std::string expected;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(session.type(i % 2 ? " ml" : " abc"));
        ASSERT_NO_FATAL_FAILURE(pressHotKey());
        expected += i % 2 ? " line one\nline two" : " Alpha Beta Gamma";
    }
    EXPECT_EQ(editorText(expected), expected);
    EXPECT_EQ(session.clipboardText(), kUserText);
}

// The typed word is not known after the caret moved, the mouse clicked or the focus went
// elsewhere and came back: the application is asked, as before, and the result is the same.
TEST_P(ExpansionE2ETest, AfterTheCaretMovesTheWordIsAskedFromTheApplication)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(GetParam()));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));

    // Arrows: back over the word and forward again.
    ASSERT_TRUE(session.type("abc"));
    session.key("Left");
    session.key("Right");
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(knownWords(), 0u);

    // A click into the text, then End.
    ASSERT_TRUE(session.type(" ml"));
    const auto box = session.geometry(window);
    ASSERT_TRUE(box);
    ASSERT_TRUE(session.click(box->centreX(), box->centreY()));
    session.key("ctrl+End");
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(knownWords(), 0u);

    // Typed, then the focus goes to the tray's desktop and comes back.
    ASSERT_TRUE(session.type(" qt"));
    auto other = session.launch({"xterm", "-title", "other"}, "xterm-other");
    std::optional<XWindow> otherWindow;
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return (otherWindow = session.findViewableWindow("xterm", "other")).has_value(); },
        20s));
    ASSERT_TRUE(XSession::waitUntil(
        [&] {
            session.activate(*otherWindow);
            return session.activeWindow() == otherWindow;
        },
        10s));
    ASSERT_TRUE(focusEditor());
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(knownWords(), 0u);

    const std::string expected = "Alpha Beta Gamma line one\nline two quoted 'text'";
    EXPECT_EQ(editorText(expected), expected);
    EXPECT_EQ(session.clipboardText(), kUserText);
}

// The editor handles the copy keys well after the copy's timeout (stopped for 600 ms from
// the moment they were sent, as a starved editor would be): its copy is still awaited, the word
// expanded, and the user's clipboard is not overwritten by the late copy.
TEST_P(ExpansionE2ETest, AnEditorThatCopiesAfterTheTimeoutStillGetsTheExpansion)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(GetParam()));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));
    // After the arrows the word is not known: the editor is asked to copy it.
    ASSERT_TRUE(session.type("x abc"));
    session.key("Left");
    session.key("Right");
    const pid_t editor = editorProcess->pid();
    ASSERT_EQ(::kill(editor, SIGSTOP), 0);
    struct Resume
    {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{editor};

    auto log = [&] { return quiller->log(); };
    const std::size_t copies = testsupport::countOf(log(), "copy keys sent at");
    const std::size_t done = testsupport::countOf(log(), "resolution done:");
    auto keys = session.launch(
        {"xdotool", "keydown", "ctrl", "keydown", "grave", "keyup", "ctrl", "keyup", "grave"},
        "xdotool");
    ASSERT_TRUE(keys && keys->waitForExit(5s).has_value());
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return testsupport::countOf(log(), "copy keys sent at") > copies; }, 10s))
        << log();
    std::this_thread::sleep_for(600ms);
    ASSERT_EQ(::kill(editor, SIGCONT), 0);
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return testsupport::countOf(log(), "resolution done:") > done; }, 10s))
        << log();

    // The copy came after the timeout (400 ms) and was taken.
    const std::string text = log();
    const std::regex copiedAt("copied at ([0-9]+) us");
    std::smatch copied;
    ASSERT_TRUE(std::regex_search(text, copied, copiedAt)) << text;
    EXPECT_GT(std::stol(copied[1]), 400000L);
    EXPECT_EQ(testsupport::countOf(text, "resolution done: expanded"), 1u);
    EXPECT_EQ(knownWords(), 0u);
    // Typed behind the expansion: nothing is left selected. The editor's save is the fence
    // after which no late copy of its own can still come.
    ASSERT_TRUE(session.type("Q"));
    const std::string expected = "x Alpha Beta GammaQ";
    EXPECT_EQ(editorText(expected), expected);
    EXPECT_EQ(session.clipboardText(), kUserText);
}

TEST_P(ExpansionE2ETest, ANonAsciiAbbreviationTypedOnAFrenchLayoutIsKnown)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(useFrenchLayout());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(GetParam()));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));
    // "é" is a key of its own on this layout: typed, not composed.
    ASSERT_TRUE(session.type("x \u00e9t\u00e9"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey("twosuperior"));
    EXPECT_EQ(knownWords(), 1u);
    const std::string expected = "x summer \u00e0 la plage";
    EXPECT_EQ(editorText(expected), expected);
    EXPECT_EQ(session.clipboardText(), kUserText);
}

INSTANTIATE_TEST_SUITE_P(Editors, ExpansionE2ETest, ::testing::Values(kMousepad, kFeatherPad),
                         [](const ::testing::TestParamInfo<Editor>& editor) {
                             return std::string(editor.param.name);
                         });

} // namespace

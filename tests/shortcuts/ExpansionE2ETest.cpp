// SPDX-License-Identifier: MIT
// Expansion as a user meets it: Quiller on a private desktop with a tray, real editors from
// the distribution (GTK and Qt), abbreviations typed and expanded with Ctrl+back-quote.
#include "tests/shortcuts/ExpansionE2EFixture.h"

#include <gtest/gtest.h>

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

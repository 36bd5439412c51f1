// SPDX-License-Identifier: MIT
// A word known from the keys typed is replaced exactly, however it is selected: as one word
// (a single Ctrl+Shift+Left) after a typed space, by character after punctuation the editor
// held before it or at a line's start; in a GTK editor, a Qt editor and a browser's textarea.
#include "tests/shortcuts/ExpansionE2EFixture.h"

#include <gtest/gtest.h>

using testsupport::countOf;
using testsupport::Editor;
using testsupport::kChromium;
using testsupport::kFeatherPad;
using testsupport::kMousepad;
using testsupport::kUserText;

namespace {

class KnownWordE2ETest : public testsupport::ExpansionE2EFixture,
                         public ::testing::WithParamInterface<testsupport::Editor>
{
};

TEST_P(KnownWordE2ETest, TheKnownWordAndNothingElseIsReplaced)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    // "\u00e9" is a key of its own on this layout: typed, not composed.
    ASSERT_NO_FATAL_FAILURE(useFrenchLayout());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(GetParam()));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));

    struct Step
    {
        const char* name;
        const char* before; // typed, then End so that the typing starts afresh
        const char* key;    // pressed before the word
        const char* typed;
        const char* result;
        const char* selected; // how the log says the word was selected
    };
    const Step steps[] = {
        // Typed after End behind "x." and " x_": the editor's own word may reach back over
        // them (over "_" in every editor), the typed word alone goes.
        {"glued to a full stop", "x.", "", "abc", "x.Alpha Beta Gamma", "(selected by character)"},
        {"glued to an underscore", " x_", "", "abc", " x_Alpha Beta Gamma",
         "(selected by character)"},
        {"non-ASCII after a space", "", "", " \u00e9t\u00e9", " summer \u00e0 la plage",
         "(selected as one word)"},
        {"letters after a space", "", "", " rep", " text then abc", "(selected as one word)"},
        {"at a line's start", "", "Return", "abc", "\nAlpha Beta Gamma", "(selected by character)"},
    };
    std::string expected;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::size_t selectedBefore = countOf(quiller->log(), step.selected);
        if (*step.before) {
            ASSERT_TRUE(session.type(step.before));
            session.key("End");
        }
        if (*step.key)
            session.key(step.key);
        ASSERT_TRUE(session.type(step.typed));
        ASSERT_NO_FATAL_FAILURE(pressHotKey("twosuperior"));
        EXPECT_EQ(countOf(quiller->log(), step.selected), selectedBefore + 1);
        expected += step.result;
    }
    EXPECT_EQ(knownWords(), 5u);
    // Nothing is left selected: typing goes on behind the last word.
    ASSERT_TRUE(session.type("Q"));
    expected += "Q";
    EXPECT_EQ(editorText(expected), expected);
    EXPECT_EQ(session.clipboardText(), kUserText);
}

INSTANTIATE_TEST_SUITE_P(Editors, KnownWordE2ETest,
                         ::testing::Values(kMousepad, kFeatherPad, kChromium),
                         [](const ::testing::TestParamInfo<Editor>& editor) {
                             return std::string(editor.param.name);
                         });

} // namespace

// SPDX-License-Identifier: MIT
// What the manager's list shows of a text: its first line, cut short and marked as cut.
#include "clipboard/Preview.h"

#include <gtest/gtest.h>

namespace {

// One preview case: the name becomes the test's name, limit is in characters, and preview is the
// expected row text.
struct Case
{
    const char* name;
    std::string text;
    std::size_t limit;
    std::string preview;
};

class PreviewTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(PreviewTest, ShowsTheFirstLineCutAndMarked)
{
    EXPECT_EQ(clipboard::previewOf(GetParam().text, GetParam().limit), GetParam().preview);
}

// The ellipsis alone marks a first line cut at the limit.
const std::string kEllipsis = "\u2026";
// A space, the return symbol and the ellipsis mark that later lines were left out.
const std::string kMoreLines = " \u23CE\u2026";

// The last argument names each instantiated test after its Case::name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewTest,
    ::testing::Values(
        Case{"Empty", "", 5, ""}, Case{"Short", "abc", 5, "abc"},
        Case{"ExactlyTheLimit", "abcde", 5, "abcde"},
        Case{"OneOverTheLimit", "abcdef", 5, "abcde" + kEllipsis},
        Case{"SecondLineLeftOut", "first\nsecond", 20, "first" + kMoreLines},
        Case{"CarriageReturnEndsTheLine", "first\r\nsecond", 20, "first" + kMoreLines},
        Case{"LoneCarriageReturn", "first\rsecond", 20, "first" + kMoreLines},
        Case{"EndsWithALineBreak", "only\n", 20, "only" + kMoreLines},
        Case{"StartsWithALineBreak", "\nafter", 20, kMoreLines},
        // The break past the cut is not looked for: the row is marked as cut.
        Case{"LineBreakPastTheCut", "abcdefg\nh", 5, "abcde" + kEllipsis},
        Case{"LineBreakRightAfterTheCut", "abcde\nh", 5, "abcde" + kEllipsis},
        Case{"CharactersNotBytes", "é ß 日本語 more", 7, "é ß 日本語" + kEllipsis},
        Case{"NoCutInsideACharacter", "日本語", 2, "日本" + kEllipsis},
        Case{"LargeText", std::string(50'000'000, 'q'), 300, std::string(300, 'q') + kEllipsis}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Unlike the preview, the tool tip keeps every line break, including "\r\n", and leading spaces.
// It cuts only at the limit, counted in characters, with the ellipsis added.
TEST(ToolTipTest, ShowsTheWholeTextWithItsLinesUpToTheLimit)
{
    EXPECT_EQ(clipboard::toolTipOf("a\n  b\r\nc", 20), "a\n  b\r\nc");
    EXPECT_EQ(clipboard::toolTipOf("日本語x", 3), "日本語" + kEllipsis);
    EXPECT_EQ(clipboard::toolTipOf(std::string(50'000'000, 'q'), 4000),
              std::string(4000, 'q') + kEllipsis);
}

} // namespace

// SPDX-License-Identifier: MIT
// What the manager's list shows of a text: its first line, cut short and marked as cut.
#include "clipboard/Preview.h"

#include <gtest/gtest.h>

namespace {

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

const std::string kEllipsis = "\u2026";

INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewTest,
    ::testing::Values(Case{"Empty", "", 5, ""}, Case{"Short", "abc", 5, "abc"},
                      Case{"ExactlyTheLimit", "abcde", 5, "abcde"},
                      Case{"OneOverTheLimit", "abcdef", 5, "abcde" + kEllipsis},
                      Case{"SecondLineLeftOut", "first\nsecond", 20, "first" + kEllipsis},
                      Case{"CarriageReturnEndsTheLine", "first\r\nsecond", 20, "first" + kEllipsis},
                      Case{"EndsWithALineBreak", "only\n", 20, "only" + kEllipsis},
                      Case{"StartsWithALineBreak", "\nafter", 20, kEllipsis},
                      Case{"CharactersNotBytes", "é ß 日本語 more", 7, "é ß 日本語" + kEllipsis},
                      Case{"NoCutInsideACharacter", "日本語", 2, "日本" + kEllipsis},
                      Case{"LargeText", std::string(50'000'000, 'q'), 300,
                           std::string(300, 'q') + kEllipsis}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace

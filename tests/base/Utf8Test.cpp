// SPDX-License-Identifier: MIT
// Characters of a UTF-8 text: counted, cut and split alike, invalid bytes included; and the one
// set of white space, which must agree with the words the typing tracker sees.
#include "base/Utf8.h"
#include "platform/TypingTracker.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case
{
    const char* name;
    std::string text;
    std::size_t count;              // characters in text
    std::size_t cutAt;              // characters kept by the cut
    std::string kept;               // what the cut keeps
    std::vector<std::string> split; // the first cutAt characters
};

class Utf8Characters : public ::testing::TestWithParam<Case>
{
};

TEST_P(Utf8Characters, CountCutAndSplitAgree)
{
    const Case& c = GetParam();
    EXPECT_EQ(base::characterCount(c.text), c.count);
    EXPECT_EQ(base::firstCharacters(c.text, c.cutAt), c.kept);
    const std::vector<std::string_view> split = base::splitCharacters(c.text, c.cutAt);
    ASSERT_EQ(split.size(), c.split.size());
    for (std::size_t i = 0; i < split.size(); ++i)
        EXPECT_EQ(split[i], c.split[i]) << "character " << i;
    // A cut is whole characters: counted again it is the number asked for, or the whole text.
    EXPECT_EQ(base::characterCount(c.kept), std::min(c.cutAt, c.count));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Characters,
    ::testing::Values(
        Case{"Empty", "", 0, 3, "", {}}, Case{"Ascii", "abcdef", 6, 3, "abc", {"a", "b", "c"}},
        Case{"CutLongerThanText", "ab", 2, 5, "ab", {"a", "b"}},
        Case{"CutToNothing", "abc", 3, 0, "", {}},
        // "é" (2 bytes), "日" (3), "😀" (4, outside the basic plane: still one character).
        Case{"MultiByteAtTheCut", "aé日😀z", 5, 3, "aé日", {"a", "é", "日"}},
        Case{"FourByteCharacterWhole", "😀😀", 2, 1, "😀", {"😀"}},
        // A stray continuation byte and a lone lead byte are one character each, as the data
        // file counts them, and a cut never leaves half a sequence behind.
        Case{"StrayContinuationByte",
             "a\x80"
             "b",
             3,
             2,
             "a\x80",
             {"a", "\x80"}},
        Case{"LeadingContinuationBytes", "\x80\x80x", 3, 1, "\x80", {"\x80"}},
        Case{"TruncatedSequenceAtTheEnd", "ab\xE6\x97", 3, 3, "ab\xE6\x97", {"a", "b", "\xE6\x97"}},
        Case{"LeadByteThenAscii",
             "\xC3"
             "ab",
             3,
             1,
             "\xC3",
             {"\xC3"}},
        Case{"InvalidByteFF", "\xFF\xFE", 2, 1, "\xFF", {"\xFF"}},
        Case{"NulInside",
             std::string("a\0b", 3),
             3,
             2,
             std::string("a\0", 2),
             {"a", std::string(1, '\0')}}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(Utf8Characters, CutReadsNoFurtherThanItNeeds)
{
    // A cut near the start of a very large text returns a view into it, not a copy.
    const std::string large(64'000'000, 'q');
    const std::string_view kept = base::firstCharacters(large, 3);
    EXPECT_EQ(kept.data(), large.data());
    EXPECT_EQ(kept, "qqq");
}

struct Space
{
    const char* name;
    std::string character;
    char32_t codePoint;
    bool white;
};

class Utf8WhiteSpace : public ::testing::TestWithParam<Space>
{
};

TEST_P(Utf8WhiteSpace, IsTheSetThatEndsATypedWord)
{
    const Space& s = GetParam();
    EXPECT_EQ(base::isWhiteSpace(s.character), s.white);
    // Line breaks are not typed (Return ends the line instead), so only the rest can be
    // compared with what the typing tracker counts as the end of a word.
    if (s.codePoint == U'\n' || s.codePoint == U'\r' || s.codePoint == U'\v' ||
        s.codePoint == U'\f')
        return;
    platform::TypingTracker tracker;
    tracker.typed(U'a');
    tracker.typed(s.codePoint);
    tracker.typed(U'b');
    tracker.chord(0x56, platform::TypingTracker::Ctrl, false);
    const auto word = tracker.wordBeforeChord(0x56, platform::TypingTracker::Ctrl);
    ASSERT_TRUE(word);
    EXPECT_EQ(word->text == "b", s.white) << "the tracker saw the word " << word->text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8WhiteSpace,
    ::testing::Values(
        Space{"Space", " ", U' ', true}, Space{"Tab", "\t", U'\t', true},
        Space{"LineFeed", "\n", U'\n', true}, Space{"CarriageReturn", "\r", U'\r', true},
        Space{"VerticalTab", "\v", U'\v', true}, Space{"FormFeed", "\f", U'\f', true},
        Space{"NoBreakSpace", "\u00A0", U'\u00A0', true},
        Space{"EnQuad", "\u2000", U'\u2000', true}, Space{"FigureSpace", "\u2007", U'\u2007', true},
        Space{"HairSpace", "\u200A", U'\u200A', true},
        Space{"NarrowNoBreakSpace", "\u202F", U'\u202F', true},
        Space{"IdeographicSpace", "\u3000", U'\u3000', true}, Space{"Letter", "x", U'x', false},
        Space{"Accented", "é", U'é', false}, Space{"ZeroWidthSpace", "\u200B", U'\u200B', false},
        Space{"Ideograph", "日", U'日', false}, Space{"Emoji", "😀", U'😀', false}),
    [](const ::testing::TestParamInfo<Space>& param) { return std::string(param.param.name); });

TEST(Utf8WhiteSpaceInvalid, InvalidBytesAreNotWhiteSpace)
{
    // The bytes of a no-break space, cut apart, and an overlong encoding of a space.
    EXPECT_FALSE(base::isWhiteSpace("\xC2"));
    EXPECT_FALSE(base::isWhiteSpace("\xA0"));
    EXPECT_FALSE(base::isWhiteSpace("\xC0\xA0"));
    EXPECT_FALSE(base::isWhiteSpace("\xE0\x80\xA0"));
    EXPECT_FALSE(base::isWhiteSpace(""));
}

} // namespace

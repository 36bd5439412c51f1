// SPDX-License-Identifier: MIT
// Placeholders in a shortcut's text, filled with fixed values: a set clock and locale.
#include "shortcuts/Placeholders.h"

#include <gtest/gtest.h>

using shortcuts::PlaceholderValues;

namespace {

// Fixed inputs (a clipboard holding a non-ASCII "é", the clock at 2026-03-09 07:05:04 and US
// English) so that every expected date, time and clipboard string can be written out literally.
PlaceholderValues values()
{
    PlaceholderValues given;
    given.clipboard = "K-17é";
    given.now = QDateTime(QDate(2026, 3, 9), QTime(7, 5, 4));
    given.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return given;
}

// stored is the shortcut text as kept, pasted is what fillPlaceholders should produce, and
// caretBack is how many caret steps back from the pasted text's end the cursor placeholder leaves
// the caret.
struct FillCase
{
    const char* name;
    std::string stored;
    std::string pasted;
    std::size_t caretBack;
};

class FillTest : public testing::TestWithParam<FillCase>
{
};

TEST_P(FillTest, PastesTheTextAndPlacesTheCaret)
{
    const FillCase& c = GetParam();
    const shortcuts::PlaceholderText filled = shortcuts::fillPlaceholders(c.stored, values());
    EXPECT_EQ(filled.text, c.pasted);
    EXPECT_EQ(filled.caretBack, c.caretBack);
}

// caretBack traced: "</p>" gives 4; "é€😀x" gives 4 code points; "b\nc\r\nd\re" gives 7 because CR
// LF is one step; "'K-17é'" after the cursor gives 6, so clipboard text filled in behind the
// cursor counts. Only the first #{cursor} is used. Unknown, empty, unterminated and "#{date:}"
// forms are left as written, and "#{{" pastes as "#{".
INSTANTIATE_TEST_SUITE_P(
    Placeholders, FillTest,
    testing::Values(
        FillCase{"Plain", "select 1;\r\n\xff{x}#", "select 1;\r\n\xff{x}#", 0},
        FillCase{"CursorBetweenTags", "<p>#{cursor}</p>", "<p></p>", 4},
        FillCase{"CursorAtEnd", "done#{cursor}", "done", 0},
        FillCase{"CursorAtStart", "#{cursor}abc", "abc", 3},
        FillCase{"MultiByteAfterCursor", "#{cursor}é€😀x", "é€😀x", 4},
        FillCase{"LineEndsAfterCursor", "a#{cursor}b\nc\r\nd\re", "ab\nc\r\nd\re", 7},
        FillCase{"CursorSplittingCrLf", "a\r#{cursor}\nb", "a\r\nb", 2},
        FillCase{"SecondCursorStaysAsTyped", "#{cursor}a#{cursor}b", "a#{cursor}b", 11},
        FillCase{"ClipboardAfterCursorCounts", "'#{cursor}#{clipboard}'", "'K-17é'", 6},
        FillCase{"Clipboard", "id = '#{clipboard}'", "id = 'K-17é'", 0},
        FillCase{"DateFormat", "#{date:yyyy-MM-dd}", "2026-03-09", 0},
        FillCase{"DateFormatInLocale", "#{date:dddd d MMMM HH:mm:ss}", "Monday 9 March 07:05:04",
                 0},
        FillCase{"Date", "#{date}", "3/9/26", 0}, FillCase{"LiteralOpening", "#{{", "#{", 0},
        FillCase{"EscapedCursor", "#{{cursor}", "#{cursor}", 0},
        FillCase{"Unknown", "x#{name}y", "x#{name}y", 0},
        FillCase{"EmptyDateFormat", "#{date:}", "#{date:}", 0}, FillCase{"Empty", "#{}", "#{}", 0},
        FillCase{"Unterminated", "a #{cursor b", "a #{cursor b", 0},
        FillCase{"UnknownHoldingACursor", "#{x #{cursor}y", "#{x y", 1},
        FillCase{"OpeningAtEnd", "ab#{", "ab#{", 0}, FillCase{"HashAlone", "# { #", "# { #", 0}),
    [](const testing::TestParamInfo<FillCase>& param) { return param.param.name; });

// The locale changes both the month names in an explicit format and the short forms: German gives
// "09.03.26" for #{date} and "07:05" for #{time}.
TEST(Placeholders, TheLocaleFormatsTheDate)
{
    PlaceholderValues german = values();
    german.locale = QLocale(QLocale::German, QLocale::Germany);
    EXPECT_EQ(shortcuts::fillPlaceholders("#{date:d. MMMM}", german).text, "9. März");
    EXPECT_EQ(shortcuts::fillPlaceholders("#{date}", german).text, "09.03.26");
    EXPECT_EQ(shortcuts::fillPlaceholders("#{time}", german).text, "07:05");
}

// Listed are exactly the placeholders fill would leave as written: wrong case, misspellings, a
// repeated #{cursor}, an opening cut off by a line end, and "#{x " ending where the next opening
// starts; recognised ones and "#{{" escapes are not listed.
TEST(Placeholders, UnusedOnesAreListedAsWritten)
{
    using List = std::vector<std::string>;
    EXPECT_EQ(shortcuts::unusedPlaceholders("#{cursor}#{clipboard}#{date}#{time}#{date:yy}#{{x}"),
              List{});
    EXPECT_EQ(shortcuts::unusedPlaceholders("#{Cursor} #{curser}#{cursor}#{cursor}"),
              (List{"#{Cursor}", "#{curser}", "#{cursor}"}));
    EXPECT_EQ(shortcuts::unusedPlaceholders("a #{date\nb"), List{"#{date"});
    EXPECT_EQ(shortcuts::unusedPlaceholders("#{x #{time}"), List{"#{x "});
    EXPECT_EQ(shortcuts::unusedPlaceholders("no placeholders"), List{});
}

// Escaping turns each "#{" into "#{{" ("a#{b" becomes "a#{{b"), so filling the escaped text gives
// the original back with no caret move and nothing listed as unused.
TEST(Placeholders, AnEscapedTextPastesBackAsItWas)
{
    const std::vector<std::string> texts = {
        "plain", "#{cursor}", "#{{", "#{#{", "a#{clipboard}b\r\n#{date:yyyy}", "ends #{", "#", ""};
    for (const std::string& text : texts) {
        const std::string stored = shortcuts::escapePlaceholders(text);
        EXPECT_TRUE(shortcuts::unusedPlaceholders(stored).empty()) << text;
        const shortcuts::PlaceholderText filled = shortcuts::fillPlaceholders(stored, values());
        EXPECT_EQ(filled.text, text);
        EXPECT_EQ(filled.caretBack, 0u);
    }
    EXPECT_EQ(shortcuts::escapePlaceholders("a#{b"), "a#{{b");
    EXPECT_EQ(shortcuts::escapePlaceholders("no opening"), "no opening");
}

// CR LF counts as one step, but LF followed by CR counts as two.
TEST(Placeholders, CaretStepsCountCodePointsAndLineEnds)
{
    EXPECT_EQ(shortcuts::caretSteps(""), 0u);
    EXPECT_EQ(shortcuts::caretSteps("é😀"), 2u);
    EXPECT_EQ(shortcuts::caretSteps("\r\n\r\n"), 2u);
    EXPECT_EQ(shortcuts::caretSteps("\n\r"), 2u);
}

} // namespace

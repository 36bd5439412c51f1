// SPDX-License-Identifier: MIT
#include "clipboard/ShortcutPromotion.h"
#include "shortcuts/Placeholders.h"
#include "tests/clipboard/MemoryShortcutCatalog.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using clipboard::Promotion;

// One derivation case: the copied text, the keys already in use, and the expected key or none.
struct DeriveCase
{
    std::string text;
    std::set<std::string> taken;
    std::optional<std::string> expected;
};

// Adapts the set to the lookup callback that deriveAbbreviation takes: a key counts as taken when
// the set holds it.
std::optional<std::string> derive(const std::string& text, const std::set<std::string>& taken)
{
    return clipboard::deriveAbbreviation(
        text, [&taken](const std::string& key) { return taken.count(key) != 0; });
}

// Trace of the rule: prefixes of 3, 4, 5 and more characters are tried up to ten characters or the
// first whitespace. Then comes the first word with "_", then "_2", "_3" and so on. For
// "abcdefghijklmnop" with "_2" to "_9" taken, "_10" would make 13 characters, so the word is cut
// to nine: "abcdefghi_10", 12 characters. A text shorter than three characters, such as "x", is
// used whole.
TEST(ShortcutPromotion, DerivesTheShortestFreePrefixOrFallsBackToTheUnderscoreRule)
{
    const std::vector<DeriveCase> cases{
        {"hello world", {}, "hel"},
        {"hello world", {"hel"}, "hell"},
        {"hello world", {"hel", "hell"}, "hello"},
        // The sixth character is a space: the first word with an underscore.
        {"hello world", {"hel", "hell", "hello"}, "hello_"},
        {"hello world", {"hel", "hell", "hello", "hello_"}, "hello_2"},
        {"mainframe", {"mai"}, "main"},
        {"mail server", {"mai", "mail"}, "mail_"},
        {"ab", {}, "ab"},
        {"x", {}, "x"},
        {"ab", {"ab"}, "ab_"},
        // Ten characters all taken: the word cut to ten characters, then the underscore.
        {"abcdefghijklmnop",
         {"abc", "abcd", "abcde", "abcdef", "abcdefg", "abcdefgh", "abcdefghi", "abcdefghij"},
         "abcdefghij_"},
        {"abcdefghijklmnop",
         {"abc", "abcd", "abcde", "abcdef", "abcdefg", "abcdefgh", "abcdefghi", "abcdefghij",
          "abcdefghij_", "abcdefghij_2", "abcdefghij_3", "abcdefghij_4", "abcdefghij_5",
          "abcdefghij_6", "abcdefghij_7", "abcdefghij_8", "abcdefghij_9"},
         "abcdefghi_10"},
        // Whitespace never enters a key: expansion selects a single word.
        {"a bcd", {}, "a_"},
        {"  indented", {}, "indented_"},
        {"ab\ncd", {}, "ab_"},
        {"tab\there", {"tab"}, "tab_"},
        // Characters, not bytes.
        {"日本語テキスト", {}, "日本語"},
        {"日本語テキスト", {"日本語"}, "日本語テ"},
        {"", {}, std::nullopt},
        {"   \n\t", {}, std::nullopt},
    };
    for (const DeriveCase& c : cases)
        EXPECT_EQ(derive(c.text, c.taken), c.expected) << "text '" << c.text << "'";
}

// Each of the 40 rounds marks the last key as taken, so every round forces the next fallback. Each
// key must still be free, free of whitespace, and 1 to 12 characters long.
TEST(ShortcutPromotion, DerivedKeysAreFreeShortAndWithoutWhitespace)
{
    const std::vector<std::string> texts{"hello world",        "x",
                                         "a b c d e f g h",    "supercalifragilistic",
                                         "ÄÖÜäöüßéèêëàâ long", "   lead"};
    for (const std::string& text : texts) {
        std::set<std::string> taken;
        for (int round = 0; round < 40; ++round) {
            const std::optional<std::string> key = derive(text, taken);
            ASSERT_TRUE(key.has_value()) << text << " round " << round;
            EXPECT_EQ(taken.count(*key), 0u);
            EXPECT_EQ(key->find_first_of(" \t\n\r"), std::string::npos) << *key;
            // A byte starts a UTF-8 character unless its top bits are 10, which marks a
            // continuation byte. Counting the other bytes counts characters.
            const auto characters = std::count_if(key->begin(), key->end(), [](char c) {
                return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            });
            EXPECT_LE(characters, 12) << *key;
            EXPECT_GE(characters, 1) << text;
            taken.insert(*key);
        }
    }
}

TEST(ShortcutPromotion, UpgradeAddsUnderTheCaseRuleAndLeavesUnfitTextsAlone)
{
    testsupport::MemoryShortcutCatalog catalog;
    // The existing key is stored in lowercase.
    catalog.shortcuts["hel"] = "something else";
    // "Hel" is taken as "hel" under the case-insensitive rule, so the next prefix is used.
    Promotion result = clipboard::UpgradeClipboardItem("Hello", catalog);
    EXPECT_EQ(result.outcome, Promotion::Outcome::Promoted);
    EXPECT_EQ(result.abbreviation, "Hell");
    EXPECT_EQ(catalog.shortcuts.at("hell"), "Hello");

    const std::size_t before = catalog.shortcuts.size();
    // 256 characters is too long to promote; whitespace alone yields no key. Neither adds an
    // entry.
    EXPECT_EQ(clipboard::UpgradeClipboardItem(std::string(256, 'a'), catalog).outcome,
              Promotion::Outcome::TooLong);
    EXPECT_EQ(clipboard::UpgradeClipboardItem(" \n ", catalog).outcome,
              Promotion::Outcome::NoAbbreviation);
    EXPECT_EQ(catalog.shortcuts.size(), before);

    // 255 characters of two bytes each fit: the width counts characters.
    std::string wide;
    // 255 copies of "é" are 510 bytes but only 255 characters, so the text fits.
    for (int i = 0; i < 255; ++i)
        wide += "é";
    EXPECT_EQ(clipboard::UpgradeClipboardItem(wide, catalog).outcome, Promotion::Outcome::Promoted);
}

TEST(ShortcutPromotion, TheLengthRuleCountsCharactersAtEveryWidth)
{
    // Made of "w" plus 254 emoji, the first case is 255 characters in 1017 bytes and fits. "x"
    // plus 255 emoji makes 256 characters and does not.
    const std::string emoji = "\xF0\x9F\x98\x80"; // four bytes, one character
    auto repeat = [](const std::string& unit, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i)
            text += unit;
        return text;
    };
    struct Case
    {
        const char* name;
        std::string text;
        Promotion::Outcome outcome;
    };
    const Case cases[] = {
        {"255 characters of four bytes", "w" + repeat(emoji, 254), Promotion::Outcome::Promoted},
        {"256 characters of four bytes", "x" + repeat(emoji, 255), Promotion::Outcome::TooLong},
        {"255 one-byte characters", std::string(255, 'y'), Promotion::Outcome::Promoted},
        {"a text of 50 MB", std::string(50'000'000, 'z'), Promotion::Outcome::TooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::MemoryShortcutCatalog catalog;
        EXPECT_EQ(clipboard::UpgradeClipboardItem(c.text, catalog).outcome, c.outcome);
        // Only a promoted text adds an entry to the catalog.
        EXPECT_EQ(catalog.shortcuts.size(), c.outcome == Promotion::Outcome::Promoted ? 1u : 0u);
    }
}

} // namespace

TEST(ShortcutPromotion, APromotedTextPastesBackAsItWasCopied)
{
    struct Case
    {
        std::string copied;
        std::string stored;
    };
    // Each "#{" gains one extra brace when stored. For example, "#{cursor}" becomes "#{{cursor}"
    // and "#{{x}" becomes "#{{{x}", so filling placeholders in the stored text gives back the
    // copied text.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"<p>#{cursor}</p>", "<p>#{{cursor}</p>"},
        {"puts \"#{name} #{{x}\"", "puts \"#{{name} #{{{x}\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copied);
        testsupport::MemoryShortcutCatalog catalog;
        const Promotion result = clipboard::UpgradeClipboardItem(c.copied, catalog);
        ASSERT_EQ(result.outcome, Promotion::Outcome::Promoted);
        const std::string& stored = catalog.shortcuts.begin()->second;
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(shortcuts::fillPlaceholders(stored, {"clipboard", {}, {}}).text, c.copied);
    }
    // The escaped text is what must fit: 254 characters with one "#{" grow to 255, two to 256.
    testsupport::MemoryShortcutCatalog catalog;
    // "#{" plus 252 characters is 254, which grows to 255 when escaped and fits. With two "#{" the
    // text grows to 256 and is too long.
    EXPECT_EQ(clipboard::UpgradeClipboardItem("#{" + std::string(252, 'a'), catalog).outcome,
              Promotion::Outcome::Promoted);
    EXPECT_EQ(clipboard::UpgradeClipboardItem("#{#{" + std::string(250, 'b'), catalog).outcome,
              Promotion::Outcome::TooLong);
}

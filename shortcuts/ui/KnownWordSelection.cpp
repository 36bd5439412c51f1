// SPDX-License-Identifier: MIT
#include "shortcuts/ui/KnownWordSelection.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <vector>

namespace shortcuts {
namespace {

enum class Kind
{
    Digit,
    Lower,
    Upper,
    Other,
};

// Letters of the alphabets whose words editors find by their letters alone (Latin, Greek,
// Cyrillic). Scripts written without spaces are cut into words from a dictionary, which
// differs from editor to editor.
bool alphabetic(char32_t c)
{
    return c <= 0x052F || (c >= 0x1E00 && c <= 0x1EFF);
}

Kind kindOf(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return Kind::Digit;
    if (!alphabetic(c))
        return Kind::Other;
    switch (QChar::category(c)) {
    case QChar::Letter_Lowercase:
        return Kind::Lower;
    case QChar::Letter_Uppercase:
        return Kind::Upper;
    default:
        return Kind::Other;
    }
}

} // namespace

KnownWordSelection knownWordSelection(const platform::TypingTracker::Word& word)
{
    // What stands before the word must end every editor's word:
    // - a typed space does; a no-break space does not (Qt and browsers step over it into
    //   the word before), nor a tab (which moves a browser's focus to another field);
    // - a line start may not: Return in a browser's single-line field leaves its text and
    //   the caret where they were.
    // A single character is one step either way.
    if (!word.bounded || word.before != U' ' || word.characters < 2)
        return KnownWordSelection::ByCharacter;
    std::vector<Kind> kinds;
    for (const char32_t c : QString::fromStdString(word.text).toUcs4())
        kinds.push_back(kindOf(c));
    if (kinds.size() != word.characters)
        return KnownWordSelection::ByCharacter;
    auto all = [&](std::size_t from, Kind kind) {
        return std::all_of(kinds.begin() + static_cast<std::ptrdiff_t>(from), kinds.end(),
                           [kind](Kind k) { return k == kind; });
    };
    // Punctuation inside a word ('-', '.', apostrophes, '_') ends a word in some editors and
    // not in others. Editors that step through camelCase humps stop where a capital follows
    // a small letter, and some where letters and digits meet: only digits alone, small
    // letters after a first letter of either case, or capitals alone are one word everywhere.
    const bool oneWord =
        all(0, Kind::Digit) || all(0, Kind::Upper) ||
        (kinds[0] != Kind::Digit && kinds[0] != Kind::Other && all(1, Kind::Lower));
    return oneWord ? KnownWordSelection::AsOneWord : KnownWordSelection::ByCharacter;
}

} // namespace shortcuts

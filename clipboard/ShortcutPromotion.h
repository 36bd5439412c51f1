// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace clipboard {

class ShortcutCatalog;

// Widths of the shortcut table, counted in characters.
inline constexpr int kAbbreviationWidth = 12;
inline constexpr int kShortcutTextWidth = 255;

// The abbreviation under which a clipboard text becomes a shortcut: its first three
// characters, one more for as long as that key is taken. A search that meets whitespace, or
// reaches ten characters with every key taken, falls back to the text's first word (at most
// ten characters) followed by '_' and, while that is taken too, a number ("mail_",
// "mail_2", ...). Always a key that keyExists denies, of at most 12 characters, without
// whitespace; nullopt when the text offers no such key (nothing but whitespace).
std::optional<std::string>
deriveAbbreviation(const std::string& text,
                   const std::function<bool(const std::string&)>& keyExists);

struct Promotion
{
    enum class Outcome
    {
        NotDue,          // the use count did not reach the threshold just now
        Promoted,        // a shortcut was added under abbreviation
        AlreadyShortcut, // some shortcut already has this text
        TooLong,         // the text is longer than a shortcut's text may be
        NoAbbreviation,  // the text gives no usable abbreviation
        Failed,          // the shortcut table refused the new shortcut; message says why
    };
    Outcome outcome = Outcome::NotDue;
    std::string abbreviation;
    std::string message;
};

// Builds a shortcut from a clipboard text and adds it to the catalog. A text that the
// shortcut table could not hold, or that gives no abbreviation, is left alone: promotion
// happens in the middle of a paste-back, where a refusal would only be in the way.
Promotion UpgradeClipboardItem(const std::string& text, ShortcutCatalog& catalog);

} // namespace clipboard

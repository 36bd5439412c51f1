// SPDX-License-Identifier: MIT
#pragma once

#include "shortcuts/Abbreviation.h"

#include <functional>
#include <optional>
#include <string>

namespace clipboard {

class ShortcutCatalog;

// The one rule for abbreviations made from a text, shared with the "New shortcut" page.
using shortcuts::deriveAbbreviation;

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
// happens in the middle of a paste-back, where a refusal would only be in the way. The text is
// stored with its placeholders escaped, so that it pastes back exactly as it was copied.
Promotion UpgradeClipboardItem(const std::string& copied, ShortcutCatalog& catalog);

} // namespace clipboard

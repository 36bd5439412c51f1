// SPDX-License-Identifier: MIT
#include "clipboard/ShortcutPromotion.h"

#include "base/Utf8.h"
#include "clipboard/ShortcutCatalog.h"
#include "shortcuts/Placeholders.h"
#include "shortcuts/ShortcutItem.h"

namespace clipboard {

Promotion UpgradeClipboardItem(const std::string& copied, ShortcutCatalog& catalog)
{
    Promotion result;
    // Checked before any other work: a text of any size costs no more than this (a character
    // takes at most four bytes, so a longer text is too long without counting; escaping only
    // makes it longer).
    const std::size_t width = shortcuts::kTextWidth.width;
    if (copied.size() > 4 * width) {
        result.outcome = Promotion::Outcome::TooLong;
        return result;
    }
    // Stored so that it pastes back as it was copied, whatever it holds that looks like a
    // placeholder.
    const std::string text = shortcuts::escapePlaceholders(copied);
    if (base::characterCount(text) > width) {
        result.outcome = Promotion::Outcome::TooLong;
        return result;
    }
    const std::optional<std::string> key =
        deriveAbbreviation(copied, [&catalog](const std::string& candidate) {
            return catalog.containsKey(candidate);
        });
    if (!key) {
        result.outcome = Promotion::Outcome::NoAbbreviation;
        return result;
    }
    if (base::Status status = catalog.addShortcut(*key, text); !status) {
        result.outcome = Promotion::Outcome::Failed;
        result.message = status.message();
        return result;
    }
    result.outcome = Promotion::Outcome::Promoted;
    result.abbreviation = *key;
    return result;
}

} // namespace clipboard

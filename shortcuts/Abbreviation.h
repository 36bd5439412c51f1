// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace shortcuts {

// The abbreviation under which a text becomes a shortcut when none is given, both on the
// "New shortcut" page and when a clipboard item is promoted: its first three characters, one
// more for as long as that key is taken. A search that meets white space, or reaches ten
// characters with every key taken, falls back to the text's first word (at most ten
// characters) followed by '_' and, while that is taken too, a number ("mail_", "mail_2", ...).
// Always a key that taken denies, of at most 12 characters, without white space (expansion
// selects one word before the caret); nullopt when the text offers no such key (nothing but
// white space).
std::optional<std::string> deriveAbbreviation(const std::string& text,
                                              const std::function<bool(const std::string&)>& taken);

} // namespace shortcuts

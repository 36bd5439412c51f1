// SPDX-License-Identifier: MIT
#pragma once

#include "platform/TypingTracker.h"

namespace shortcuts {

// The keys that select a word known from the typed keys, from the caret back to its start.
enum class KnownWordSelection
{
    // Shift+Left once per character: exact in any text field, one step each for the editor.
    ByCharacter,
    // Ctrl+Shift+Left once: a single step for the editor, whatever the word's length.
    AsOneWord,
};

// AsOneWord only where every editor's step back over a word stops exactly at the word's
// start; ByCharacter whenever that is in any doubt.
KnownWordSelection knownWordSelection(const platform::TypingTracker::Word& word);

} // namespace shortcuts

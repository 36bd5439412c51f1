// SPDX-License-Identifier: MIT
#pragma once

#include <QDateTime>
#include <QLocale>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace shortcuts {

// A shortcut's text may hold placeholders, filled in when it is pasted:
//   #{cursor}        the caret stands here after the paste (the first one only)
//   #{clipboard}     the text the user had on the clipboard when the hot key came
//   #{date} #{time}  now, in the locale's short format
//   #{date:FORMAT}   now, FORMAT as QDateTime::toString takes it
//   #{{              a literal "#{"
// Anything else that starts with "#{" stays as it is typed.

// What the placeholders are filled with.
struct PlaceholderValues
{
    std::string clipboard;
    QDateTime now;
    QLocale locale;
};

struct PlaceholderText
{
    // The text to paste.
    std::string text;
    // How many times the caret moves left from the end of the pasted text to stand where the
    // cursor placeholder was: characters as an editor counts them (code points, a "\r\n" line
    // end as one).
    std::size_t caretBack = 0;
};

// True when text holds anything that placeholders could change.
bool hasPlaceholders(std::string_view text);

// Fills in the placeholders of a stored text. A text holding no "#{" comes back unchanged.
PlaceholderText fillPlaceholders(std::string_view stored, const PlaceholderValues& values);

// The placeholders of a stored text that would stay as typed when it is pasted (unknown ones,
// ones without their closing brace, a second cursor), each as it is written, in order.
std::vector<std::string> unusedPlaceholders(std::string_view stored);

// A text that, stored as a shortcut's text, pastes back exactly as text.
std::string escapePlaceholders(std::string_view text);

// The characters an editor's caret steps over in text: code points, with "\r\n" as one.
std::size_t caretSteps(std::string_view text);

} // namespace shortcuts

// SPDX-License-Identifier: MIT
#include "shortcuts/Placeholders.h"

#include "base/Utf8.h"

#include <algorithm>
#include <functional>

namespace shortcuts {
namespace {

constexpr std::string_view kOpen = "#{";
constexpr std::string_view kDatePrefix = "date:";

enum class Kind
{
    Cursor,
    Clipboard,
    Date,
    Time,
    DateFormat,
    Unknown,
};

// Names are matched exactly and with case, so "Cursor" is Unknown. "date:" alone is Unknown as
// well, because a format must follow the prefix; "date:yyyy" is a DateFormat.
Kind kindOf(std::string_view name)
{
    if (name == "cursor")
        return Kind::Cursor;
    if (name == "clipboard")
        return Kind::Clipboard;
    if (name == "date")
        return Kind::Date;
    if (name == "time")
        return Kind::Time;
    if (name.size() > kDatePrefix.size() && name.substr(0, kDatePrefix.size()) == kDatePrefix)
        return Kind::DateFormat;
    return Kind::Unknown;
}

// Walks stored and calls literal for every piece that is pasted as it stands, placeholder for
// every known placeholder (with its name) and unused for every "#{" that stays as typed (with
// the piece as written). An unused "#{" is given to literal as well, and the walk goes on
// right after it, so a placeholder written inside a stray one is still found.
void walk(std::string_view stored, const std::function<void(std::string_view)>& literal,
          const std::function<void(Kind, std::string_view)>& placeholder,
          const std::function<void(std::string_view)>& unused)
{
    // Only the first cursor placeholder counts. A later "#{cursor}" is turned into Unknown below
    // and stays as typed.
    bool cursorSeen = false;
    std::size_t pos = 0;
    while (pos < stored.size()) {
        const std::size_t open = stored.find(kOpen, pos);
        if (open == std::string_view::npos)
            break;
        literal(stored.substr(pos, open - pos));
        const std::size_t nameStart = open + kOpen.size();
        // "#{{" is the escape: it writes one literal "#{" and skips all three characters. So
        // "#{{cursor}" pastes as "#{cursor}" and is never read as a placeholder.
        if (nameStart < stored.size() && stored[nameStart] == '{') {
            literal(kOpen);
            pos = nameStart + 1;
            continue;
        }
        // A name is only taken when its closing brace comes before the next "#{". In "#{a
        // #{date}", the first "#{" has no brace of its own, so it stays as typed, and the walk
        // then finds "#{date}".
        const std::size_t close = stored.find('}', nameStart);
        const std::size_t nextOpen = stored.find(kOpen, nameStart);
        Kind kind = Kind::Unknown;
        if (close != std::string_view::npos &&
            (nextOpen == std::string_view::npos || close < nextOpen)) {
            kind = kindOf(stored.substr(nameStart, close - nameStart));
            if (kind == Kind::Cursor && cursorSeen)
                kind = Kind::Unknown;
        }
        if (kind != Kind::Unknown) {
            if (kind == Kind::Cursor)
                cursorSeen = true;
            placeholder(kind, stored.substr(nameStart, close - nameStart));
            // The walk goes on after the closing brace, so the placeholder's own text is never
            // pasted.
            pos = close + 1;
            continue;
        }
        // As written: up to its closing brace, or else up to the next "#{" or line end.
        std::size_t end = std::min({close == std::string_view::npos ? stored.size() : close + 1,
                                    nextOpen == std::string_view::npos ? stored.size() : nextOpen,
                                    stored.find_first_of("\r\n", nameStart)});
        unused(stored.substr(open, std::min(end, stored.size()) - open));
        literal(kOpen);
        pos = nameStart;
    }
    // Text after the last "#{", or the whole text when it holds none, is pasted as it stands.
    if (pos < stored.size())
        literal(stored.substr(pos));
}

} // namespace

// Any "#{" counts, even an escaped or unknown one. This only decides whether the full walk is
// worth doing.
bool hasPlaceholders(std::string_view text)
{
    return text.find(kOpen) != std::string_view::npos;
}

std::size_t caretSteps(std::string_view text)
{
    std::size_t lineEnds = 0;
    // Counts each "\r\n" pair once. The next search starts past both characters.
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", at + 2))
        ++lineEnds;
    // Each "\r\n" is two characters in the count but one caret step, so one is taken off per pair.
    // For example, "a\r\nb" is 4 characters and 3 steps.
    return base::characterCount(text) - lineEnds;
}

PlaceholderText fillPlaceholders(std::string_view stored, const PlaceholderValues& values)
{
    PlaceholderText result;
    // Fast path: without any "#{", nothing can change, and caretBack stays 0.
    if (!hasPlaceholders(stored)) {
        result.text.assign(stored);
        return result;
    }
    std::string& out = result.text;
    // A byte offset into out, taken where the first cursor placeholder was met. npos means the
    // text has no cursor.
    std::size_t cursorAt = std::string::npos;
    // Qt formats the dates as QString, and this converts them back to UTF-8 before appending.
    auto append = [&out](const QString& text) { out += text.toUtf8().toStdString(); };
    walk(
        stored, [&out](std::string_view piece) { out.append(piece); },
        [&](Kind kind, std::string_view name) {
            switch (kind) {
            case Kind::Cursor:
                cursorAt = out.size();
                break;
            case Kind::Clipboard:
                // The clipboard text is pasted as it is. It is not scanned for placeholders,
                // because the walk only reads stored.
                out += values.clipboard;
                break;
            case Kind::Date:
                append(values.locale.toString(values.now.date(), QLocale::ShortFormat));
                break;
            case Kind::Time:
                append(values.locale.toString(values.now.time(), QLocale::ShortFormat));
                break;
            case Kind::DateFormat: {
                // The part after "date:"; for example "date:yyyy-MM-dd" gives "yyyy-MM-dd".
                const std::string_view format = name.substr(kDatePrefix.size());
                append(values.locale.toString(
                    values.now, QString::fromUtf8(format.data(), qsizetype(format.size()))));
                break;
            }
            case Kind::Unknown:
                break;
            }
        },
        [](std::string_view) {});
    // caretBack counts the characters pasted after the cursor. Example: out "Hi \r\nBob" with the
    // cursor at byte 3 leaves "\r\nBob", which is 5 characters less 1, so 4 steps.
    if (cursorAt != std::string::npos) {
        // A "\r\n" cut in two by the cursor is two steps on the right side of it.
        result.caretBack = caretSteps(std::string_view(out).substr(cursorAt));
    }
    return result;
}

std::vector<std::string> unusedPlaceholders(std::string_view stored)
{
    // Only the unused callback collects anything; literal text and known placeholders are ignored
    // here.
    std::vector<std::string> found;
    walk(
        stored, [](std::string_view) {}, [](Kind, std::string_view) {},
        [&found](std::string_view piece) { found.emplace_back(piece); });
    return found;
}

// Each "#{" becomes "#{{", which the walk turns back into "#{". Example: "#{{" escapes to "#{{{",
// and that pastes back as "#{{".
std::string escapePlaceholders(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t open = text.find(kOpen); open != std::string_view::npos;
         open = text.find(kOpen, pos)) {
        out.append(text.substr(pos, open - pos));
        out += "#{{";
        pos = open + kOpen.size();
    }
    out.append(text.substr(pos));
    return out;
}

} // namespace shortcuts

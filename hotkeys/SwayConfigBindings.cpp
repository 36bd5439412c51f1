// SPDX-License-Identifier: MIT
#include "hotkeys/SwayConfigBindings.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

namespace hotkeys {
namespace {

std::string trimmed(std::string_view text)
{
    // Carriage returns are trimmed too, so lines ending in CRLF read the same; a blank text gives
    // an empty string.
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos)
        return {};
    const auto end = text.find_last_not_of(" \t\r");
    return std::string(text.substr(begin, end - begin + 1));
}

std::string lower(std::string text)
{
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The next word of a command line and what follows it; a word in quotes loses its quotes.
std::pair<std::string, std::string> nextWord(std::string_view text)
{
    const std::string rest = trimmed(text);
    if (rest.empty())
        return {};
    // "a b" c gives {"a b", "c"}; a quote without its closing pair falls through and stays part of
    // the word, so 'abc gives {"'abc", ""}.
    if (rest.front() == '"' || rest.front() == '\'') {
        const auto close = rest.find(rest.front(), 1);
        if (close != std::string::npos)
            return {rest.substr(1, close - 1), trimmed(std::string_view(rest).substr(close + 1))};
    }
    // Splits at the first space or tab, and the rest is trimmed; one word alone gives an empty
    // rest.
    const auto space = rest.find_first_of(" \t");
    if (space == std::string::npos)
        return {rest, {}};
    return {rest.substr(0, space), trimmed(std::string_view(rest).substr(space))};
}

// The configuration's commands, one per entry, as the compositor reads them: lines joined at
// a trailing backslash, comments dropped, and each line inside `name {` ... `}` read as
// "name line".
std::vector<std::string> commandsOf(std::string_view configuration)
{
    std::vector<std::string> commands;
    std::vector<std::string> blocks;
    std::istringstream in{std::string(configuration)};
    std::string raw;
    std::string pending;
    while (std::getline(in, raw)) {
        std::string line = trimmed(raw);
        // The continued text from the previous line is joined to this one with a single space.
        if (!pending.empty()) {
            line = pending + " " + line;
            pending.clear();
        }
        // The text before the backslash waits in pending until the next line arrives.
        if (!line.empty() && line.back() == '\\') {
            pending = trimmed(std::string_view(line).substr(0, line.size() - 1));
            continue;
        }
        // Only lines starting with '#' after trimming are comments; a '#' later in a line stays in
        // the command.
        if (line.empty() || line.front() == '#')
            continue;
        // A "}" with no open block is ignored.
        if (line == "}") {
            if (!blocks.empty())
                blocks.pop_back();
            continue;
        }
        // Every open block is prefixed, outermost first: inside "a {" and then "b {", the line "c"
        // becomes "a b c".
        std::string prefix;
        for (const std::string& block : blocks)
            prefix += block + " ";
        // The opening line itself is not a command; its text without the brace becomes the prefix
        // for the lines inside.
        if (line.back() == '{') {
            blocks.push_back(trimmed(std::string_view(line).substr(0, line.size() - 1)));
            continue;
        }
        commands.push_back(prefix + line);
    }
    return commands;
}

// Puts the variables in, the longest name first, as the compositor does.
std::string substituted(const std::string& text, const std::map<std::string, std::string>& vars)
{
    // The map is ordered by name, so the pairs are copied and re-sorted longest first, keeping the
    // name order among equal lengths; this way "$mod" never replaces part of "$modifier".
    std::vector<std::pair<std::string, std::string>> byLength(vars.begin(), vars.end());
    std::stable_sort(byLength.begin(), byLength.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    std::string out = text;
    for (const auto& [name, value] : byLength) {
        // The search resumes after the inserted value, so a value that contains its own name does
        // not repeat: with $mod=Mod4, "$mod+$mod+x" gives "Mod4+Mod4+x".
        for (auto at = out.find(name); at != std::string::npos;
             at = out.find(name, at + value.size()))
            out.replace(at, name.size(), value);
    }
    return out;
}

// A modifier's one name, whatever spelling the configuration uses; empty for a key.
std::string modifierName(const std::string& part)
{
    static const std::map<std::string, std::string> names{
        {"shift", "Shift"},     {"lock", "Lock"}, {"caps", "Lock"},  {"ctrl", "Control"},
        {"control", "Control"}, {"alt", "Mod1"},  {"mod1", "Mod1"},  {"mod2", "Mod2"},
        {"mod3", "Mod3"},       {"mod4", "Mod4"}, {"super", "Mod4"}, {"mod5", "Mod5"}};
    // The lookup ignores case, so "CTRL", "Ctrl" and "control" all give "Control".
    const auto found = names.find(lower(part));
    return found == names.end() ? std::string() : found->second;
}

struct Chord
{
    // A set, so the order and any repeats of modifiers make no difference.
    std::set<std::string> modifiers;
    std::vector<std::string> keys;
};

Chord chordOf(const std::string& combo)
{
    Chord chord;
    std::string part;
    std::istringstream in(combo);
    while (std::getline(in, part, '+')) {
        // Empty parts from "++" or a trailing '+' are skipped.
        if (part.empty())
            continue;
        const std::string modifier = modifierName(part);
        if (!modifier.empty())
            chord.modifiers.insert(modifier);
        else
            chord.keys.push_back(part);
    }
    return chord;
}

// Key names as the compositor looks them up: exactly, then regardless of case (so "Grave" is
// "grave"); a single letter keeps its case, since "A" and "a" are different keys.
bool sameKey(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    // Both names must be longer than one character before case is ignored.
    return a.size() > 1 && b.size() > 1 && lower(a) == lower(b);
}

bool sameKeys(std::vector<std::string> a, std::vector<std::string> b)
{
    if (a.size() != b.size())
        return false;
    // b is a copy, so each key of a consumes one match: {"a","a"} against {"a","b"} is false.
    for (const std::string& key : a) {
        const auto match =
            std::find_if(b.begin(), b.end(), [&](const std::string& k) { return sameKey(key, k); });
        if (match == b.end())
            return false;
        b.erase(match);
    }
    return true;
}

// The flags that make a binding of its own beside one of the same chord without them
// (--to-code makes a binding by key code, which a binding by name does not replace).
std::set<std::string> separatingFlags(const std::vector<std::string>& flags)
{
    std::set<std::string> out;
    for (const std::string& flag : flags) {
        // Only these three flags are dropped; --release, --to-code and any other flag keep
        // bindings apart.
        if (flag != "--no-warn" && flag != "--no-repeat" && flag != "--exclude-titlebar")
            out.insert(flag);
    }
    return out;
}

} // namespace

std::vector<ConfigBinding> defaultModeBindings(std::string_view configuration)
{
    std::vector<ConfigBinding> bindings;
    std::map<std::string, std::string> variables;
    // Variables are collected as the lines are read, so a binding sees only the set commands above
    // it.
    for (const std::string& line : commandsOf(configuration)) {
        auto [verb, rest] = nextWord(line);
        if (verb == "set") {
            const auto [name, value] = nextWord(rest);
            // A value is substituted when it is defined, so a variable can be built from variables
            // set before it; a name must start with '$' and be longer than "$".
            if (name.size() > 1 && name.front() == '$')
                variables[name] = substituted(value, variables);
            continue;
        }
        // Handles "mode default bindsym ..." and "mode --pango_markup default ...", which is also
        // how lines inside a mode default block arrive from commandsOf; any other mode is skipped.
        if (verb == "mode") {
            auto [name, after] = nextWord(rest);
            if (name == "--pango_markup")
                std::tie(name, after) = nextWord(after);
            if (name != "default")
                continue;
            std::tie(verb, rest) = nextWord(after);
        }
        if (verb != "bindsym")
            continue;
        ConfigBinding binding;
        auto [word, after] = nextWord(rest);
        // Every leading word that starts with "--" is a flag; rfind with position 0 tests only the
        // prefix.
        while (word.rfind("--", 0) == 0) {
            binding.flags.push_back(word);
            std::tie(word, after) = nextWord(after);
        }
        // A bindsym without a combo or without a command is skipped.
        if (word.empty() || after.empty())
            continue;
        binding.combo = word;
        // combo is kept as written for restoreCommand; resolvedCombo is what the comparison uses.
        binding.resolvedCombo = substituted(word, variables);
        binding.command = after;
        bindings.push_back(binding);
    }
    return bindings;
}

bool sameChord(const ConfigBinding& user, const CompositorBinding& ours)
{
    std::vector<std::string> ourFlags;
    // Our flags are one string, empty or a single flag, turned into a list to compare with the
    // user's.
    if (!ours.flags.empty())
        ourFlags.push_back(ours.flags);
    // The user's "--release --no-warn" and our "--release" both give {"--release"} and pass this
    // check.
    if (separatingFlags(user.flags) != separatingFlags(ourFlags))
        return false;
    const Chord a = chordOf(user.resolvedCombo);
    const Chord b = chordOf(ours.combo);
    for (const std::string& key : a.keys) {
        // Checks the user's keys for the prefix "group", ignoring case; such a binding never
        // matches.
        if (lower(key).rfind("group", 0) == 0)
            return false; // a binding of another layout group
    }
    // With $mod set to Ctrl, the user's "$mod+comma" resolves to "Ctrl+comma": modifiers {Control}
    // and keys {comma}, the same as our "Control+comma".
    return a.modifiers == b.modifiers && sameKeys(a.keys, b.keys);
}

std::optional<ConfigBinding> replacedBinding(const CompositorBinding& ours,
                                             const std::vector<ConfigBinding>& user)
{
    // Searches from the end, so the last matching binding in the configuration is the one
    // returned.
    for (auto it = user.rbegin(); it != user.rend(); ++it) {
        if (sameChord(*it, ours))
            return *it;
    }
    return std::nullopt;
}

std::string restoreCommand(const CompositorBinding& ours, const std::vector<ConfigBinding>& user)
{
    const std::optional<ConfigBinding> own = replacedBinding(ours, user);
    // With no user binding for the chord, our binding is removed and the chord is left unbound.
    if (!own)
        return unbindCommand(ours);
    // The flags, combo and command are put back as the configuration wrote them.
    std::string command = "bindsym";
    for (const std::string& flag : own->flags)
        command += " " + flag;
    return command + " " + own->combo + " " + own->command;
}

std::string journalText(const std::vector<CompositorBinding>& bound)
{
    std::string text;
    // Three fields separated by tabs; empty flags leave two tabs side by side:
    // "shortcuts\t\tControl+comma".
    for (const CompositorBinding& binding : bound)
        text += binding.name + "\t" + binding.flags + "\t" + binding.combo + "\n";
    return text;
}

std::vector<CompositorBinding> parseJournal(std::string_view text)
{
    std::vector<CompositorBinding> bound;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        const auto first = line.find('\t');
        const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
        // A line needs two tabs and a non-empty combo, or it is skipped; any further tabs stay
        // inside the combo.
        if (second == std::string::npos || second + 1 >= line.size())
            continue;
        // The name comes before the first tab and the flags between the two tabs; the flags can be
        // empty.
        bound.push_back({line.substr(0, first), line.substr(first + 1, second - first - 1),
                         line.substr(second + 1)});
    }
    return bound;
}

} // namespace hotkeys

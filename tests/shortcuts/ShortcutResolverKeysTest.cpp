// SPDX-License-Identifier: MIT
// The order of the keys and the clipboard's steps, the hot key's time, owners that do not
// answer, and terminals.
#include "tests/shortcuts/ResolverFixture.h"

#include <algorithm>

using namespace resolvertest;

namespace {

// The clipboard's steps, written into the editor's list of keys as they come.
class JournalClipboard : public FakeClipboard
{
public:
    std::vector<std::string>* journal = nullptr;
    platform::ClipboardSnapshot save() override
    {
        journal->push_back("save");
        return FakeClipboard::save();
    }
    bool refuseTake = false;
    bool setText(const std::string& text, Content content) override
    {
        journal->push_back("take");
        return !refuseTake && FakeClipboard::setText(text, content);
    }
};

// A resolver over its own clipboard and editor, with "abc" known as typed into the target.
ShortcutResolver knownWordResolver(FakeClipboard& clipboard, FakeEditor& field,
                                   std::optional<platform::TerminalPaste> terminal,
                                   const std::map<std::string, ShortcutItem>& table)
{
    ShortcutResolver resolver(
        clipboard, field,
        [&table](const std::string& word) -> const ShortcutItem* {
            const auto found = table.find(word);
            return found == table.end() ? nullptr : &found->second;
        },
        [] {}, [] {});
    resolver.setTargetProbe([terminal] {
        ExpansionTarget target = knownWord("abc", 3);
        target.terminal = terminal;
        return target;
    });
    return resolver;
}

TEST_F(ShortcutResolverTest, AKnownWordsKeysAreOnTheirWayWhileTheClipboardIsTaken)
{
    // In an editor the word is selected once the clipboard is saved, before it is taken; in a
    // terminal it is erased only once the clipboard holds the text (erased, it could not be
    // given back should the clipboard not be taken), right before the paste. Nothing between
    // those keys and the paste waits for the application.
    struct Case
    {
        const char* name;
        std::optional<platform::TerminalPaste> terminal;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"editor",
         std::nullopt,
         {"save", "release held", "+Shift", "+Left", "-Left", "+Left", "-Left", "+Left", "-Left",
          "-Shift", "flush", "take", "+Ctrl", "+V", "-V", "-Ctrl", "flush"}},
        {"terminal",
         platform::TerminalPaste::ClipboardCtrlShiftV,
         {"save", "take", "release held", "+BackSpace", "-BackSpace", "+BackSpace", "-BackSpace",
          "+BackSpace", "-BackSpace", "+Ctrl", "+Shift", "+V", "-V", "-Shift", "-Ctrl", "flush"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JournalClipboard journal;
        FakeEditor field(journal);
        journal.journal = &field.events;
        ShortcutResolver bare = knownWordResolver(journal, field, c.terminal, table);
        field.typeText("$ abc");
        EXPECT_TRUE(bare.ResolveShortcut());
        EXPECT_EQ(field.events, c.steps);
        EXPECT_EQ(field.text, "$ Alpha Beta");
    }
}

TEST_F(ShortcutResolverTest, AKnownWordIsSelectedAsOneWordOnlyWhereEveryEditorStopsAtItsStart)
{
    // One Ctrl+Shift+Left costs the editor one step; it is sent only where every editor's
    // step back over a word ends exactly at the typed word's start. Anything else is
    // selected by character, which is exact everywhere.
    struct Case
    {
        const char* typed;
        const char* word;
        std::size_t characters;
        bool bounded;
        char32_t before;
        bool asOneWord;
    };
    const Case cases[] = {
        {"x abc", "abc", 3, true, U' ', true},
        {"x Abc", "Abc", 3, true, U' ', true},
        {"x ABC", "ABC", 3, true, U' ', true},
        {"x 2026", "2026", 4, true, U' ', true},
        {"x \u00e9t\u00e9", "\u00e9t\u00e9", 3, true, U' ', true},
        {"x \u00c5ngstr\u00f6m", "\u00c5ngstr\u00f6m", 8, true, U' ', true},
        {"x \u03c9\u03bc\u03ad\u03b3\u03b1", "\u03c9\u03bc\u03ad\u03b3\u03b1", 5, true, U' ', true},
        {"x \u043f\u0440\u0438\u0432\u0435\u0442", "\u043f\u0440\u0438\u0432\u0435\u0442", 6, true,
         U' ', true},
        // Typed after a click behind "x.": the editor's word reaches further back.
        {"x.abc", "abc", 3, false, 0, false},
        // Nothing typed before it, or only a line end.
        {"abc", "abc", 3, true, 0, false},
        // A tab or a no-break space is not the end of a word in every editor.
        {"x\tabc", "abc", 3, true, U'\t', false},
        {"x\u00a0abc", "abc", 3, true, U'\u00a0', false},
        // One character: the same single step either way.
        {"x a", "a", 1, true, U' ', false},
        // Words that some editor cuts in two, or reads into the word before.
        {"x camelCase", "camelCase", 9, true, U' ', false},
        {"x ABCdef", "ABCdef", 6, true, U' ', false},
        {"x abc123", "abc123", 6, true, U' ', false},
        {"x 1st", "1st", 3, true, U' ', false},
        {"x snake_case", "snake_case", 10, true, U' ', false},
        {"x a-b", "a-b", 3, true, U' ', false},
        {"x a.b", "a.b", 3, true, U' ', false},
        {"x don't", "don't", 5, true, U' ', false},
        {"x \u65e5\u672c\u8a9e", "\u65e5\u672c\u8a9e", 3, true, U' ', false},
        // A titlecase letter, neither small nor capital.
        {"x \u01c5ep", "\u01c5ep", 3, true, U' ', false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        table[c.word] = {9, c.word, "", "Pasted"};
        editor.typeText(c.typed);
        editor.events.clear();
        resolver.setTargetProbe([&] {
            ExpansionTarget target;
            target.word =
                platform::TypingTracker::Word{c.word, c.characters, 0, c.bounded, c.before};
            return target;
        });
        EXPECT_TRUE(resolver.ResolveShortcut());
        std::vector<std::string> selection{"release held", "+Shift"};
        if (c.asOneWord) {
            selection.insert(selection.end(), {"+Ctrl", "+Left", "-Left", "-Ctrl"});
        } else {
            for (std::size_t i = 0; i < c.characters; ++i)
                selection.insert(selection.end(), {"+Left", "-Left"});
        }
        selection.insert(selection.end(), {"-Shift", "flush"});
        const auto flushed = std::find(editor.events.begin(), editor.events.end(), "flush");
        ASSERT_NE(flushed, editor.events.end());
        EXPECT_EQ(std::vector<std::string>(editor.events.begin(), flushed + 1), selection);
        const std::string typed = c.typed;
        EXPECT_EQ(editor.text,
                  typed.substr(0, typed.size() - std::string(c.word).size()) + "Pasted");
        table.erase(c.word);
    }
}

TEST_F(ShortcutResolverTest, ATerminalKeepsItsWordWhenTheClipboardCannotBeTaken)
{
    // The word is erased only once the text to paste is on the clipboard: a clipboard that
    // cannot be taken leaves the line as the user typed it.
    JournalClipboard journal;
    journal.refuseTake = true;
    FakeEditor field(journal);
    journal.journal = &field.events;
    ShortcutResolver bare =
        knownWordResolver(journal, field, platform::TerminalPaste::ClipboardCtrlShiftV, table);
    field.typeText("$ abc");
    EXPECT_FALSE(bare.ResolveShortcut());
    EXPECT_EQ(field.text, "$ abc");
    EXPECT_TRUE(std::none_of(field.events.begin(), field.events.end(),
                             [](const std::string& e) { return e[0] == '+'; }));
}

TEST_F(ShortcutResolverTest, EveryOwnershipOfAResolutionAnswersTheHotKeysTime)
{
    using platform::TerminalPaste;
    FakeClipboard primary;
    primary.appCopies("user selection");
    editor.primary = &primary;
    resolver.setPrimary(&primary);
    constexpr std::uint32_t kHotKeyTime = 4242;
    struct Case
    {
        const char* name;
        std::optional<TerminalPaste> terminal;
        bool wordKnown;
        FakeClipboard* selection; // the one written
    };
    const Case cases[] = {
        {"known word", std::nullopt, true, &clipboard},
        {"copied word", std::nullopt, false, &clipboard},
        {"primary terminal", TerminalPaste::PrimaryShiftInsert, true, &primary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.typeText("$ abc");
        hookEvents.clear();
        clipboard.writes.clear();
        primary.writes.clear();
        resolver.setTargetProbe([&] {
            ExpansionTarget target = c.wordKnown ? knownWord("abc", 3) : ExpansionTarget{};
            target.terminal = c.terminal;
            target.time = kHotKeyTime;
            return target;
        });
        EXPECT_TRUE(resolver.ResolveShortcut());
        ASSERT_FALSE(c.selection->writes.empty());
        for (const auto& write : c.selection->writes)
            EXPECT_EQ(write.eventTime, kHotKeyTime);
        // Afterwards the clipboards answer other inputs than the hot key.
        EXPECT_EQ(clipboard.eventTime, 0u);
        EXPECT_EQ(primary.eventTime, 0u);
        expectUserClipboardBack();
    }
}

TEST_F(ShortcutResolverTest, AnOwnerThatDoesNotAnswerLeavesAKnownWordAsItWas)
{
    using platform::TerminalPaste;
    FakeClipboard primary;
    primary.appCopies("user selection");
    primary.ownerHangs = true;
    clipboard.ownerHangs = true;
    editor.primary = &primary;
    resolver.setPrimary(&primary);
    const std::optional<TerminalPaste> targets[] = {
        std::nullopt, TerminalPaste::ClipboardCtrlShiftV, TerminalPaste::PrimaryShiftInsert};
    for (const auto& terminal : targets) {
        SCOPED_TRACE(terminal ? static_cast<int>(*terminal) : -1);
        editor.typeText("$ echo abc");
        editor.events.clear();
        hookEvents.clear();
        resolver.setTargetProbe([&] {
            ExpansionTarget target = knownWord("abc", 3);
            target.terminal = terminal;
            return target;
        });
        EXPECT_FALSE(resolver.ResolveShortcut());
        // The text, the caret and both selections as they were; nothing pasted.
        EXPECT_EQ(editor.text, "$ echo abc");
        EXPECT_EQ(editor.caret, editor.text.size());
        EXPECT_EQ(editor.anchor, editor.caret);
        EXPECT_EQ(countEvents("+V") + countEvents("+Insert") + countEvents("+BackSpace"), 0u);
        // A terminal gets no key at all: an erased word could not be given back.
        if (terminal) {
            EXPECT_TRUE(std::none_of(editor.events.begin(), editor.events.end(),
                                     [](const std::string& e) { return e[0] == '+'; }));
        }
        EXPECT_TRUE(clipboard.writes.empty());
        EXPECT_TRUE(primary.writes.empty());
        EXPECT_EQ(clipboard.restores + primary.restores, 0);
        EXPECT_EQ(clipboard.owner(), FakeClipboard::Owner::App);
        EXPECT_EQ(hookEvents, (std::vector<std::string>{"suspend", "resume"}));
    }
}

TEST_F(ShortcutResolverTest, InATerminalOnlyAKnownWordIsErasedAndPastedThroughTheTerminal)
{
    using platform::TerminalPaste;
    FakeClipboard primary;
    primary.appCopies("user selection");
    editor.primary = &primary;
    resolver.setPrimary(&primary);
    struct Case
    {
        const char* name;
        TerminalPaste paste;
        std::optional<std::string> word;
        const char* result;
        const char* pasteKey; // the key that pasted, empty when nothing was sent
    };
    const Case cases[] = {
        {"clipboard terminal", TerminalPaste::ClipboardCtrlShiftV, "abc", "$ echo Alpha Beta",
         "+V"},
        {"primary terminal", TerminalPaste::PrimaryShiftInsert, "abc", "$ echo Alpha Beta",
         "+Insert"},
        {"multi-line text", TerminalPaste::ClipboardCtrlShiftV, "ml", "$ echo line one\nline two",
         "+V"},
        {"word not known", TerminalPaste::ClipboardCtrlShiftV, std::nullopt, nullptr, ""},
        {"no abbreviation", TerminalPaste::PrimaryShiftInsert, "xyz", nullptr, ""},
        {"not bounded", TerminalPaste::ClipboardCtrlShiftV, "abc", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool bounded = std::string(c.name) != "not bounded";
        const std::string typed = "$ echo " + c.word.value_or("abc");
        editor.typeText(typed);
        editor.events.clear();
        editor.controlChords.clear();
        hookEvents.clear();
        clipboard.writes.clear();
        primary.writes.clear();
        resolver.setTargetProbe([&] {
            ExpansionTarget target;
            target.terminal = c.paste;
            if (c.word)
                target.word = platform::TypingTracker::Word{*c.word, c.word->size(), 0, bounded};
            return target;
        });
        EXPECT_EQ(resolver.ResolveShortcut(), c.result != nullptr);
        EXPECT_EQ(editor.text, c.result ? c.result : typed);
        // Never a key the terminal would turn into a signal or a control character.
        EXPECT_TRUE(editor.controlChords.empty());
        if (!c.result) {
            EXPECT_TRUE(std::none_of(editor.events.begin(), editor.events.end(),
                                     [](const std::string& e) { return e[0] == '+'; }));
            EXPECT_TRUE(clipboard.writes.empty());
            EXPECT_TRUE(primary.writes.empty());
        } else {
            EXPECT_EQ(countEvents("+BackSpace"), c.word->size());
            EXPECT_EQ(countEvents(c.pasteKey), 1u);
            const bool usesPrimary = c.paste == TerminalPaste::PrimaryShiftInsert;
            EXPECT_EQ(clipboard.writes.size(), usesPrimary ? 0u : 1u);
            EXPECT_EQ(primary.writes.size(), usesPrimary ? 1u : 0u);
        }
        EXPECT_EQ(primary.text(), "user selection");
        expectUserClipboardBack();
    }
}

} // namespace

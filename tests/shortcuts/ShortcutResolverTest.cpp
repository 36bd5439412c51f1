// SPDX-License-Identifier: MIT
// Resolution through the copy and of a word known from the typed keys.
#include "tests/shortcuts/ResolverFixture.h"

using namespace resolvertest;

namespace {

TEST_F(ShortcutResolverTest, AnAbbreviationIsReplacedAndTheUserClipboardComesBackWhole)
{
    editor.typeText("hello abc");
    EXPECT_TRUE(resolver.ResolveShortcut());
    EXPECT_EQ(editor.text, "hello Alpha Beta");
    EXPECT_EQ(editor.caret, editor.text.size());
    EXPECT_EQ(lookedUp, (std::vector<std::string>{"abc"}));
    expectUserClipboardBack();

    // Our passing contents are marked for clipboard managers; the user's is not ours to mark.
    ASSERT_EQ(clipboard.writes.size(), 2u);
    EXPECT_EQ(clipboard.writes[0].text, "cb_empty123");
    EXPECT_EQ(clipboard.writes[1].text, "Alpha Beta");
    for (const auto& write : clipboard.writes)
        EXPECT_EQ(write.content, platform::Clipboard::Content::Transient);

    // The held Ctrl is released before anything is typed.
    ASSERT_FALSE(editor.events.empty());
    EXPECT_EQ(editor.events.front(), "release held");
}

TEST_F(ShortcutResolverTest, AMultiLineTextIsPastedAsItStands)
{
    editor.typeText("x ml");
    EXPECT_TRUE(resolver.ResolveShortcut());
    EXPECT_EQ(editor.text, "x line one\nline two");
    expectUserClipboardBack();
}

TEST_F(ShortcutResolverTest, AWordThatIsNoAbbreviationIsSelectedAndDeselected)
{
    struct Case
    {
        const char* typed;
        const char* word; // what the lookup gets: exactly as copied, not trimmed, case kept
    };
    for (const Case& c :
         {Case{"hello xyz", "xyz"}, Case{"hello abc ", "abc "}, Case{"ABC", "ABC"}}) {
        SCOPED_TRACE(c.typed);
        editor.typeText(c.typed);
        editor.events.clear();
        hookEvents.clear();
        lookedUp.clear();
        EXPECT_FALSE(resolver.ResolveShortcut());
        EXPECT_EQ(editor.text, c.typed);
        EXPECT_EQ(lookedUp, (std::vector<std::string>{c.word}));
        EXPECT_EQ(editor.caret, editor.text.size());
        EXPECT_EQ(countEvents("+Right"), 1u);
        expectUserClipboardBack();
    }
}

TEST_F(ShortcutResolverTest, NothingCopiedEndsTheAttemptWithoutUndoKeys)
{
    editor.typeText("");
    EXPECT_FALSE(resolver.ResolveShortcut());
    EXPECT_TRUE(lookedUp.empty());
    EXPECT_EQ(countEvents("+Right"), 0u);
    EXPECT_EQ(countEvents("+V"), 0u);
    expectUserClipboardBack();

    // An application that ignores Ctrl+C leaves the selection; still nothing is changed.
    editor.typeText("hello abc");
    editor.copies = false;
    hookEvents.clear();
    EXPECT_FALSE(resolver.ResolveShortcut());
    EXPECT_EQ(editor.text, "hello abc");
    expectUserClipboardBack();
}

TEST_F(ShortcutResolverTest, ACopyLateForItsTimeoutIsAwaitedUntilTheWindowAnswersTheFence)
{
    // The window is the one the hot key went to; the copy waits its timeout, then the fence.
    ShortcutResolver::Timing timing;
    timing.copyTimeout = std::chrono::milliseconds(400);
    timing.copyFenceTimeout = std::chrono::milliseconds(3000);
    resolver.setTiming(timing);
    ExpansionTarget target;
    target.window = kTargetWindow;
    resolver.setTargetProbe([target] { return target; });
    const std::vector<FakeClipboard::CopyFence> fenced{
        {kTargetWindow, std::chrono::milliseconds(400), std::chrono::milliseconds(3000)}};

    struct Case
    {
        const char* what;
        std::string typed;
        bool copiesLate;
        bool expanded;
        std::string text;
    };
    // A window that handled the copy keys and copied nothing had nothing to select (the
    // caret at the start of the field): no key may try to take a selection back there.
    const Case cases[] = {
        {"the copy comes after the timeout, before the fence's answer", "hello abc", true, true,
         "hello Alpha Beta"},
        {"the window answers the fence, nothing copied", "", false, false, ""},
        {"the window answers the fence, a text after the caret", "", false, false, "abc def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor.typeText(c.typed);
        if (c.typed.empty()) {
            // The caret at the start of the field, before the text.
            editor.text = c.text;
            editor.caret = editor.anchor = 0;
        }
        editor.events.clear();
        hookEvents.clear();
        lookedUp.clear();
        clipboard.copyFences.clear();
        // The editor is busy when the copy keys come: it copies nothing in time.
        editor.copies = false;
        clipboard.lateCopy = [this, &c] {
            if (c.copiesLate)
                clipboard.appCopies(editor.selection());
        };
        EXPECT_EQ(resolver.ResolveShortcut(), c.expanded);
        EXPECT_EQ(clipboard.copyFences, fenced);
        EXPECT_EQ(editor.text, c.text);
        EXPECT_EQ(editor.caret, c.expanded ? editor.text.size() : 0u);
        EXPECT_EQ(editor.anchor, editor.caret);
        EXPECT_EQ(lookedUp,
                  c.copiesLate ? std::vector<std::string>{"abc"} : std::vector<std::string>{});
        EXPECT_EQ(countEvents("+V"), c.expanded ? 1u : 0u);
        // Nothing copied: nothing was selected that the keys could take back safely, and none
        // is sent after the copy keys.
        if (!c.copiesLate) {
            ASSERT_FALSE(editor.events.empty());
            EXPECT_EQ(editor.events.back(), "flush");
        }
        expectUserClipboardBack();
    }

    // A copy in its time is not fenced.
    editor.typeText("hello abc");
    editor.copies = true;
    clipboard.copyFences.clear();
    hookEvents.clear();
    EXPECT_TRUE(resolver.ResolveShortcut());
    EXPECT_EQ(editor.text, "hello Alpha Beta");
    EXPECT_TRUE(clipboard.copyFences.empty());
    expectUserClipboardBack();
}

TEST_F(ShortcutResolverTest, AnApplicationThatNeverFetchesThePasteGetsNoFoundReport)
{
    editor.typeText("hello abc");
    editor.pastes = false;
    EXPECT_FALSE(resolver.ResolveShortcut());
    EXPECT_EQ(editor.text, "hello abc");
    expectUserClipboardBack();
}

TEST_F(ShortcutResolverTest, AUserWhoCopiedTheMarkerTextLosesNothing)
{
    clipboard.appCopies("cb_empty123");
    editor.typeText("hello abc");
    EXPECT_TRUE(resolver.ResolveShortcut());
    EXPECT_EQ(clipboard.text(), "cb_empty123");
}

TEST_F(ShortcutResolverTest, AnOwnerThatDoesNotAnswerStopsTheAttemptBeforeAnythingChanges)
{
    // Through the copy, and with the word known: no key reaches the editor, not even a
    // selection to let go of again.
    for (const bool known : {false, true}) {
        SCOPED_TRACE(known ? "known word" : "through the copy");
        clipboard.ownerHangs = true;
        editor.typeText("hello abc");
        editor.events.clear();
        hookEvents.clear();
        if (known)
            resolver.setTargetProbe([] { return knownWord("abc", 3); });
        EXPECT_FALSE(resolver.ResolveShortcut());
        EXPECT_EQ(editor.text, "hello abc");
        EXPECT_EQ(editor.caret, editor.text.size());
        EXPECT_TRUE(clipboard.writes.empty());
        EXPECT_EQ(clipboard.restores, 0);
        EXPECT_EQ(clipboard.owner(), FakeClipboard::Owner::App);
        EXPECT_TRUE(std::none_of(editor.events.begin(), editor.events.end(),
                                 [](const std::string& e) { return e[0] == '+'; }));
        EXPECT_EQ(hookEvents, (std::vector<std::string>{"suspend", "resume"}));
    }
}

TEST_F(ShortcutResolverTest, AnEmptyClipboardStaysEmpty)
{
    FakeClipboard empty;
    FakeEditor field(empty);
    ShortcutResolver bare(
        empty, field,
        [this](const std::string& word) -> const ShortcutItem* {
            const auto found = table.find(word);
            return found == table.end() ? nullptr : &found->second;
        },
        [] {}, [] {});
    field.typeText("abc");
    EXPECT_TRUE(bare.ResolveShortcut());
    EXPECT_EQ(field.text, "Alpha Beta");
    EXPECT_EQ(empty.owner(), FakeClipboard::Owner::Nobody);
    EXPECT_EQ(empty.text(), "");
}

TEST_F(ShortcutResolverTest, AKnownWordIsSelectedByCharacterAndPastedOverWithoutACopy)
{
    struct Case
    {
        const char* typed;
        const char* word;
        std::size_t characters;
        const char* result;
    };
    const Case cases[] = {
        {"hello abc", "abc", 3, "hello Alpha Beta"},
        {"x \u00e9t\u00e9", "\u00e9t\u00e9", 3, "x \u00c9t\u00e9 text"},
        {"ml", "ml", 2, "line one\nline two"},
    };
    table["\u00e9t\u00e9"] = {2, "\u00e9t\u00e9", "", "\u00c9t\u00e9 text"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        editor.typeText(c.typed);
        editor.events.clear();
        hookEvents.clear();
        lookedUp.clear();
        clipboard.writes.clear();
        resolver.setTargetProbe([&] { return knownWord(c.word, c.characters); });
        EXPECT_TRUE(resolver.ResolveShortcut());
        EXPECT_EQ(editor.text, c.result);
        EXPECT_EQ(editor.caret, editor.text.size());
        EXPECT_EQ(lookedUp, (std::vector<std::string>{c.word}));
        EXPECT_EQ(countEvents("+Left"), c.characters);
        EXPECT_EQ(countEvents("+C"), 0u);
        // No marker, no copy: the one write is the text pasted.
        ASSERT_EQ(clipboard.writes.size(), 1u);
        EXPECT_EQ(clipboard.writes[0].content, platform::Clipboard::Content::Transient);
        // The paste is fenced in the window the keys went to, once they were sent.
        EXPECT_EQ(clipboard.fences, (std::vector<FakeClipboard::Fence>{{kTargetWindow, true}}));
        clipboard.fences.clear();
        expectUserClipboardBack();
    }
}

TEST_F(ShortcutResolverTest, PlaceholdersAreFilledInAndTheCaretStandsAtTheCursorOnEveryPath)
{
    using platform::TerminalPaste;
    FakeClipboard primary;
    primary.appCopies("user selection");
    editor.primary = &primary;
    resolver.setPrimary(&primary);
    resolver.setNow([] { return QDateTime(QDate(2026, 3, 9), QTime(7, 5)); });
    table["sel"] = {3, "sel", "", "<p>#{cursor}\u00e9</p>'#{clipboard}' #{date:yyyy} #{{x}"};
    const std::string pasted = "<p>\u00e9</p>'user text' 2026 #{x}";
    struct Case
    {
        const char* name;
        std::optional<TerminalPaste> terminal;
        bool wordKnown;
    };
    const Case cases[] = {
        {"known word", std::nullopt, true},
        {"copied word", std::nullopt, false},
        {"clipboard terminal", TerminalPaste::ClipboardCtrlShiftV, true},
        {"primary terminal", TerminalPaste::PrimaryShiftInsert, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor.typeText("$ sel");
        editor.events.clear();
        hookEvents.clear();
        resolver.setTargetProbe([&] {
            ExpansionTarget target = c.wordKnown ? knownWord("sel", 3) : ExpansionTarget{};
            target.terminal = c.terminal;
            if (target.word)
                target.word->bounded = true;
            return target;
        });
        EXPECT_TRUE(resolver.ResolveShortcut());
        EXPECT_EQ(editor.text, "$ " + pasted);
        // Right behind "<p>", the rest of the text after it.
        EXPECT_EQ(editor.caret, std::string("$ <p>").size());
        EXPECT_EQ(editor.anchor, editor.caret);
        // The caret moves once the text is in, by characters: "\u00e9" is one.
        const auto paste =
            std::find_if(editor.events.begin(), editor.events.end(),
                         [](const std::string& e) { return e == "+V" || e == "+Insert"; });
        ASSERT_NE(paste, editor.events.end());
        EXPECT_EQ(std::count(paste, editor.events.end(), "+Left"), 26);
        EXPECT_EQ(primary.text(), "user selection");
        expectUserClipboardBack();
    }
}

TEST_F(ShortcutResolverTest, AKnownWordThatIsNoAbbreviationAsksTheApplication)
{
    // Typed "bc" after a click behind "a": the application's word may still be one.
    editor.typeText("abc");
    resolver.setTargetProbe([] { return knownWord("bc", 2); });
    EXPECT_TRUE(resolver.ResolveShortcut());
    EXPECT_EQ(editor.text, "Alpha Beta");
    EXPECT_EQ(lookedUp, (std::vector<std::string>{"bc", "abc"}));
    EXPECT_EQ(countEvents("+C"), 1u);
    // Only the paste is fenced, not the copy.
    EXPECT_EQ(clipboard.fences, (std::vector<FakeClipboard::Fence>{{kTargetWindow, true}}));
    expectUserClipboardBack();
}

} // namespace

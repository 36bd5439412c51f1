// SPDX-License-Identifier: MIT
// Resolution against a stand-in editor that answers the synthesised keys as a text field
// does, over an in-memory clipboard.
#include "shortcuts/ui/ShortcutResolver.h"
#include "platform/SyntheticKeys.h"
#include "platform/VirtualKeys.h"
#include "shortcuts/ShortcutItem.h"
#include "tests/support/FakeClipboard.h"

#include <gtest/gtest.h>

#include <map>

namespace vk = platform::vk;
using shortcuts::ExpansionTarget;
using shortcuts::ShortcutItem;
using shortcuts::ShortcutResolver;
using testsupport::FakeClipboard;

namespace {

// A single-line text field: Ctrl+Shift+Left selects back to the start of the word before
// the caret (spaces included), Ctrl+Shift+Right moves the selection's end forward over a
// word, Shift+Left moves the caret back one character keeping the anchor, BackSpace erases
// one character, Ctrl+C and Ctrl+V use the clipboard; as a terminal does, Ctrl+Shift+V
// pastes the clipboard and Shift+Insert the primary selection. Every chord that a terminal
// would turn into a signal or a control character is recorded.
class FakeEditor : public platform::SyntheticKeys
{
public:
    explicit FakeEditor(FakeClipboard& clipboard) : m_clipboard(clipboard) {}

    std::vector<int> releaseHeldModifiers() override
    {
        events.push_back("release held");
        std::vector<int> released(held.begin(), held.end());
        for (int key : held)
            m_down.erase(key);
        held.clear();
        return released;
    }

    bool key(int virtualKey, bool down) override
    {
        events.push_back(std::string(down ? "+" : "-") + name(virtualKey));
        if (!down) {
            m_down.erase(virtualKey);
            return true;
        }
        m_down.insert(virtualKey);
        const bool shift = m_down.count(vk::Shift) > 0;
        if (m_down.count(vk::Control) && !shift &&
            std::string("CVZD\\").find(static_cast<char>(virtualKey)) != std::string::npos)
            controlChords.push_back(virtualKey);
        if (!m_down.count(vk::Control)) {
            if (virtualKey == vk::Left && shift)
                caret = previousCharacter(caret);
            else if (virtualKey == vk::Left)
                caret = anchor =
                    anchor != caret ? std::min(anchor, caret) : previousCharacter(caret);
            else if (virtualKey == vk::Right)
                caret = anchor =
                    anchor != caret ? std::max(anchor, caret) : std::min(text.size(), caret + 1);
            else if (virtualKey == vk::Back)
                eraseBack();
            else if (virtualKey == vk::Insert && shift && primary)
                replaceSelection(primary->appPastes());
            return true;
        }
        if (m_down.count(vk::Menu))
            return true;
        if (virtualKey == 'V' && shift) {
            replaceSelection(m_clipboard.appPastes());
            return true;
        }
        if (virtualKey == vk::Left && shift)
            selectWordBack();
        else if (virtualKey == vk::Right && shift)
            extendWordForward();
        else if (virtualKey == 'C' && !shift && copies && anchor != caret)
            m_clipboard.appCopies(selection(), copyFormats);
        else if (virtualKey == 'V' && !shift && pastes)
            replaceSelection(m_clipboard.appPastes());
        return true;
    }

    void flush() override { events.push_back("flush"); }

    std::string selection() const
    {
        const auto [from, to] = std::minmax(anchor, caret);
        return text.substr(from, to - from);
    }

    void typeText(const std::string& typed)
    {
        text = typed;
        caret = anchor = typed.size();
    }

    std::string text;
    std::size_t caret = 0;
    std::size_t anchor = 0;
    bool copies = true;
    bool pastes = true;
    std::vector<std::pair<std::string, QByteArray>> copyFormats;
    std::set<int> held{vk::Control};
    std::vector<std::string> events;
    std::vector<int> controlChords;
    FakeClipboard* primary = nullptr;

private:
    static std::string name(int key)
    {
        switch (key) {
        case vk::Control:
            return "Ctrl";
        case vk::Shift:
            return "Shift";
        case vk::Left:
            return "Left";
        case vk::Right:
            return "Right";
        case vk::Back:
            return "BackSpace";
        case vk::Insert:
            return "Insert";
        default:
            return std::string(1, static_cast<char>(key));
        }
    }

    std::size_t previousCharacter(std::size_t at) const
    {
        if (at == 0)
            return 0;
        --at;
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            --at;
        return at;
    }

    void eraseBack()
    {
        if (anchor == caret)
            caret = previousCharacter(caret);
        replaceSelection("");
    }

    void selectWordBack()
    {
        std::size_t at = caret;
        while (at > 0 && text[at - 1] == ' ')
            --at;
        while (at > 0 && text[at - 1] != ' ')
            --at;
        caret = at;
    }

    void extendWordForward()
    {
        std::size_t at = caret;
        while (at < text.size() && text[at] != ' ')
            ++at;
        while (at < text.size() && text[at] == ' ')
            ++at;
        caret = at;
    }

    void replaceSelection(const std::string& pasted)
    {
        const auto [from, to] = std::minmax(anchor, caret);
        text.replace(from, to - from, pasted);
        caret = anchor = from + pasted.size();
    }

    FakeClipboard& m_clipboard;
    std::set<int> m_down;
};

class ShortcutResolverTest : public ::testing::Test
{
protected:
    ShortcutResolverTest()
        : resolver(
              clipboard, editor,
              [this](const std::string& word) -> const ShortcutItem* {
                  lookedUp.push_back(word);
                  const auto found = table.find(word);
                  return found == table.end() ? nullptr : &found->second;
              },
              [this] { hookEvents.push_back("suspend"); },
              [this] { hookEvents.push_back("resume"); })
    {
        table["abc"] = {0, "abc", "", "Alpha Beta"};
        table["ml"] = {1, "ml", "", "line one\nline two"};
        // What the user had copied: a picture beside its text.
        clipboard.appCopies("user text", {{"image/png", QByteArray("\x89PNG...", 7)},
                                          {"UTF8_STRING", QByteArray("user text")}});
    }

    void expectUserClipboardBack()
    {
        EXPECT_EQ(clipboard.text(), "user text");
        EXPECT_EQ(clipboard.formats().size(), 2u);
        EXPECT_EQ(clipboard.formats()[0].first, "image/png");
        EXPECT_EQ(clipboard.formats()[0].second, QByteArray("\x89PNG...", 7));
        EXPECT_EQ(hookEvents, (std::vector<std::string>{"suspend", "resume"}));
    }

    std::size_t countEvents(const std::string& event) const
    {
        return static_cast<std::size_t>(
            std::count(editor.events.begin(), editor.events.end(), event));
    }

    FakeClipboard clipboard;
    FakeEditor editor{clipboard};
    std::map<std::string, ShortcutItem> table;
    std::vector<std::string> lookedUp;
    std::vector<std::string> hookEvents;
    ShortcutResolver resolver;
};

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
    clipboard.ownerHangs = true;
    editor.typeText("hello abc");
    EXPECT_FALSE(resolver.ResolveShortcut());
    EXPECT_EQ(editor.text, "hello abc");
    EXPECT_TRUE(clipboard.writes.empty());
    EXPECT_EQ(clipboard.restores, 0);
    EXPECT_EQ(clipboard.owner(), FakeClipboard::Owner::App);
    EXPECT_TRUE(std::none_of(editor.events.begin(), editor.events.end(),
                             [](const std::string& e) { return e[0] == '+'; }));
    EXPECT_EQ(hookEvents, (std::vector<std::string>{"suspend", "resume"}));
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

constexpr std::uint64_t kTargetWindow = 0x2a00007;

ExpansionTarget knownWord(const std::string& text, std::size_t characters)
{
    ExpansionTarget target;
    target.window = kTargetWindow;
    target.word = platform::TypingTracker::Word{text, characters, 0, true};
    return target;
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

TEST_F(ShortcutResolverTest, AKnownWordsKeysAreOnTheirWayWhileTheClipboardIsSavedAndTaken)
{
    // In an editor the word is selected before the clipboard is saved; in a terminal it is
    // erased only once the clipboard holds the text (erased, it could not be given back should
    // the clipboard not be taken), right before the paste. Nothing between those keys and the
    // paste waits for the application.
    struct Case
    {
        const char* name;
        std::optional<platform::TerminalPaste> terminal;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"editor",
         std::nullopt,
         {"release held", "+Shift", "+Left", "-Left", "+Left", "-Left", "+Left", "-Left", "-Shift",
          "flush", "save", "take", "+Ctrl", "+V", "-V", "-Ctrl", "flush"}},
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

// SPDX-License-Identifier: MIT
// The resolution's fixture: a stand-in editor that answers the synthesised keys as a text
// field does, over an in-memory clipboard, and a word known as typed into the target.
#pragma once
#include "platform/SyntheticKeys.h"
#include "platform/VirtualKeys.h"
#include "shortcuts/ShortcutItem.h"
#include "shortcuts/ui/ShortcutResolver.h"
#include "tests/support/FakeClipboard.h"

#include <gtest/gtest.h>

#include <map>

namespace vk = platform::vk;
using shortcuts::ExpansionTarget;
using shortcuts::ShortcutItem;
using shortcuts::ShortcutResolver;
using testsupport::FakeClipboard;

// Named, not anonymous: the test files share one fixture class.
namespace resolvertest {

// A single-line text field: Ctrl+Shift+Left selects back to the start of the word before
// the caret (spaces included), Ctrl+Shift+Right moves the selection's end forward over a
// word, Shift+Left moves the caret back one character keeping the anchor, BackSpace erases
// one character, Ctrl+C and Ctrl+V use the clipboard; as a terminal does, Ctrl+Shift+V
// pastes the clipboard and Shift+Insert the primary selection. Every chord that a terminal
// would turn into a signal or a control character is recorded.
class FakeEditor : public platform::SyntheticKeys
{
public:
    // The editor keeps a reference to the clipboard, so the clipboard must outlive it; the fixture
    // declares its clipboard before the editor for this reason.
    explicit FakeEditor(FakeClipboard& clipboard) : m_clipboard(clipboard) {}

    // Pretends to let go of the modifiers the user still holds from the hot key. It returns the
    // keys in held in ascending order, as a std::set gives them, and empties held so that a second
    // call returns nothing. Erasing them from m_down as well means a later key() no longer sees
    // them as pressed.
    std::vector<int> releaseHeldModifiers() override
    {
        events.push_back("release held");
        std::vector<int> released(held.begin(), held.end());
        for (int key : held)
            m_down.erase(key);
        held.clear();
        return released;
    }

    // Logs each press as "+Name" and each release as "-Name", then acts only on presses, using the
    // modifiers currently in m_down. Every chord answers true, including the ones it ignores.
    bool key(int virtualKey, bool down) override
    {
        events.push_back(std::string(down ? "+" : "-") + name(virtualKey));
        if (!down) {
            m_down.erase(virtualKey);
            return true;
        }
        m_down.insert(virtualKey);
        // Shift is read after this key's own insert, so a Shift press counts as held when its own
        // event is handled.
        const bool shift = m_down.count(vk::Shift) > 0;
        // Ctrl without Shift on C, V, Z, D or backslash is what a terminal would take as a signal
        // or control character, so it is recorded even where an editor would copy or paste with
        // it.
        if (m_down.count(vk::Control) && !shift &&
            std::string("CVZD\\").find(static_cast<char>(virtualKey)) != std::string::npos)
            controlChords.push_back(virtualKey);
        // Without Ctrl: Shift+Left shrinks by one character and keeps the anchor; plain Left or
        // Right first collapses a selection to its left or right end, and otherwise moves by one.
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
        // Any chord of Ctrl with Alt (Menu) is swallowed, so it changes neither the text nor the
        // selection.
        if (m_down.count(vk::Menu))
            return true;
        // Ctrl+Shift+V is checked before the word moves, as a terminal's paste that replaces the
        // selection.
        if (virtualKey == 'V' && shift) {
            replaceSelection(m_clipboard.appPastes());
            return true;
        }
        // The word moves change only the caret, so the anchor stays where it was and the selection
        // grows from it.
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

    // std::minmax is used because the caret may lie on either side of the anchor: with "$ abc",
    // anchor 5 and caret 2, the result is "abc".
    std::string selection() const
    {
        const auto [from, to] = std::minmax(anchor, caret);
        return text.substr(from, to - from);
    }

    // Stands for a word just typed: the whole text is replaced and both ends sit after its last
    // byte, so "$ abc" gives caret = anchor = 5.
    void typeText(const std::string& typed)
    {
        text = typed;
        caret = anchor = typed.size();
    }

    // The text is UTF-8, and caret and anchor are byte offsets into it.
    std::string text;
    std::size_t caret = 0;
    std::size_t anchor = 0;
    // Setting copies or pastes to false makes the editor ignore Ctrl+C or Ctrl+V.
    bool copies = true;
    bool pastes = true;
    std::vector<std::pair<std::string, QByteArray>> copyFormats;
    // The modifiers that count as still held when the hot key fires; Control by default.
    std::set<int> held{vk::Control};
    // Every key, release and flush in order; a clipboard may append its own steps here, so that
    // they interleave with the keys.
    std::vector<std::string> events;
    std::vector<int> controlChords;
    // The primary selection pasted by Shift+Insert; while it is null, Shift+Insert changes
    // nothing.
    FakeClipboard* primary = nullptr;

private:
    // A key without its own name is shown as its character, so 'V' logs as "+V".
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

    // Steps back over UTF-8 continuation bytes (10xxxxxx) so that the result starts a character:
    // in "é", which is the bytes C3 A9, stepping back from offset 2 lands on 0. At 0 it stays at
    // 0.
    std::size_t previousCharacter(std::size_t at) const
    {
        if (at == 0)
            return 0;
        --at;
        while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            --at;
        return at;
    }

    // With a selection, BackSpace erases the selection; without one, it first selects the
    // character before the caret. At offset 0 nothing is erased.
    void eraseBack()
    {
        if (anchor == caret)
            caret = previousCharacter(caret);
        replaceSelection("");
    }

    // Only ' ' separates words here, so a tab or a no-break space stays inside the word. For "x
    // abc" with the caret at 5 the caret moves to 2.
    void selectWordBack()
    {
        std::size_t at = caret;
        while (at > 0 && text[at - 1] == ' ')
            --at;
        while (at > 0 && text[at - 1] != ' ')
            --at;
        caret = at;
    }

    // Moves the caret over the rest of the current word and then over the spaces after it.
    void extendWordForward()
    {
        std::size_t at = caret;
        while (at < text.size() && text[at] != ' ')
            ++at;
        while (at < text.size() && text[at] == ' ')
            ++at;
        caret = at;
    }

    // Replaces the bytes between anchor and caret and leaves both ends after the inserted text: "$
    // abc" with [2,5) replaced by "Alpha Beta" gives "$ Alpha Beta" with the caret at 12.
    void replaceSelection(const std::string& pasted)
    {
        const auto [from, to] = std::minmax(anchor, caret);
        text.replace(from, to - from, pasted);
        caret = anchor = from + pasted.size();
    }

    FakeClipboard& m_clipboard;
    // Keys pressed through key() and not yet released; this set is kept apart from held.
    std::set<int> m_down;
};

class ShortcutResolverTest : public ::testing::Test
{
protected:
    // The lookup records every word it is asked for and returns a pointer into table, or null for
    // a miss; a pointer into a std::map stays valid for as long as its entry exists. The suspend
    // and resume hooks only append to hookEvents.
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
        // The "ml" entry expands into two lines, to exercise pasting across a line end.
        table["ml"] = {1, "ml", "", "line one\nline two"};
        // What the user had copied: a picture beside its text.
        clipboard.appCopies("user text", {{"image/png", QByteArray("\x89PNG...", 7)},
                                          {"UTF8_STRING", QByteArray("user text")}});
    }

    // Checks that the user's copy survived: its text, both formats with the picture first and its
    // bytes intact, and exactly one suspend followed by one resume.
    void expectUserClipboardBack()
    {
        EXPECT_EQ(clipboard.text(), "user text");
        EXPECT_EQ(clipboard.formats().size(), 2u);
        EXPECT_EQ(clipboard.formats()[0].first, "image/png");
        EXPECT_EQ(clipboard.formats()[0].second, QByteArray("\x89PNG...", 7));
        EXPECT_EQ(hookEvents, (std::vector<std::string>{"suspend", "resume"}));
    }

    // Counts the log entries equal to event, for example "+BackSpace".
    std::size_t countEvents(const std::string& event) const
    {
        return static_cast<std::size_t>(
            std::count(editor.events.begin(), editor.events.end(), event));
    }

    // Members are built in declaration order, and the editor and the resolver hold references to
    // the members declared before them, so this order must be kept.
    FakeClipboard clipboard;
    FakeEditor editor{clipboard};
    std::map<std::string, ShortcutItem> table;
    std::vector<std::string> lookedUp;
    std::vector<std::string> hookEvents;
    ShortcutResolver resolver;
};

inline constexpr std::uint64_t kTargetWindow = 0x2a00007;

// The character count is passed apart from the text because a UTF-8 word can hold more bytes than
// characters. Each known target also carries kTargetWindow.
inline ExpansionTarget knownWord(const std::string& text, std::size_t characters)
{
    ExpansionTarget target;
    target.window = kTargetWindow;
    target.word = platform::TypingTracker::Word{text, characters, 0, true};
    return target;
}

} // namespace resolvertest

// SPDX-License-Identifier: MIT
// The typed-word tracker, driven by a table of event scripts.
#include "platform/TypingTracker.h"
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::TypingTracker;
namespace vk = platform::vk;

namespace {

// The Ctrl modifier bit. In these scripts the hot key is this modifier with vk::Oem3.
constexpr unsigned kCtrl = TypingTracker::Ctrl;

// One event of a script: text types its characters; the others stand for themselves.
struct Event
{
    enum Kind
    {
        Type,
        HotKey,       // Ctrl+back-quote
        HotKeyRepeat, // its auto-repeat
        Chord,        // another chord: Ctrl+S
        OtherHotKey,  // Ctrl+Shift+back-quote
        Interrupt,    // a key that types nothing, a click, a layout change
        Focus,        // the focus moves to window `window`
        LineEnd,      // Return
    };
    // text is used only by Type events and window only by Focus events. The defaults let the other
    // kinds be written as Event{kind}.
    Kind kind;
    std::u32string text = {};
    TypingTracker::WindowId window = 0;
};

// Builds a Type event; window keeps its default.
Event type(std::u32string text)
{
    return {Event::Type, std::move(text)};
}
const Event kHotKey{Event::HotKey};

// One table row: a script to play and what wordBeforeChord must then report. The fields after word
// are compared only when word holds a value.
struct Case
{
    const char* name;
    std::vector<Event> script;
    std::optional<std::string> word; // nullopt: not known
    // True when something typed ends the run on its left, either white space or a line end. It is
    // false when the run starts from a fresh state, such as after an interruption.
    bool bounded = false;
    // Counted in characters, not bytes: "été日" counts 4, though its UTF-8 is longer.
    std::size_t characters = 0;
    char32_t before = 0; // the typed white space before the word
};

// Maps each event to its tracker call, feeding text through typed one character at a time.
void play(TypingTracker& tracker, const std::vector<Event>& script)
{
    for (const Event& event : script) {
        switch (event.kind) {
        case Event::Type:
            for (char32_t c : event.text)
                tracker.typed(c);
            break;
        case Event::HotKey:
            tracker.chord(vk::Oem3, kCtrl, false);
            break;
        case Event::HotKeyRepeat:
            // The last argument marks an auto-repeat. The cases show that a repeat keeps the word,
            // while a second fresh press loses it.
            tracker.chord(vk::Oem3, kCtrl, true);
            break;
        case Event::Chord:
            tracker.chord('S', kCtrl, false);
            break;
        case Event::OtherHotKey:
            // The same key with Shift added counts as a different chord, so it is not the hot key.
            tracker.chord(vk::Oem3, kCtrl | TypingTracker::Shift, false);
            break;
        case Event::Interrupt:
            tracker.interrupted();
            break;
        case Event::Focus:
            tracker.focusChanged(event.window);
            break;
        case Event::LineEnd:
            tracker.lineEnded();
            break;
        }
    }
}

TEST(TypingTrackerTest, TheWordBeforeTheHotKey)
{
    // kKept + 3 characters, more than the tracker keeps. The run's start is lost and no word is
    // reported, but after " abc" the short final run is still found.
    const std::u32string longRun(TypingTracker::kKept + 3, U'x');
    const Case cases[] = {
        {"a word alone", {type(U"abc"), kHotKey}, "abc", false, 3},
        {"the last run after a space", {type(U"hello abc"), kHotKey}, "abc", true, 3, U' '},
        {"non-ASCII characters count one each",
         {type(U"x \u00e9t\u00e9\u65e5"), kHotKey},
         "\u00e9t\u00e9\u65e5",
         true,
         4,
         U' '},
        {"punctuation belongs to the run", {type(U"x foo.abc"), kHotKey}, "foo.abc", true, 7, U' '},
        {"a space before the caret", {type(U"abc "), kHotKey}, std::nullopt},
        {"nothing typed", {kHotKey}, std::nullopt},
        {"an arrow key in between", {type(U"abc"), Event{Event::Interrupt}, kHotKey}, std::nullopt},
        {"typing after an interruption starts afresh",
         {type(U"xy"), Event{Event::Interrupt}, type(U"abc"), kHotKey},
         "abc",
         false,
         3},
        {"another chord in between", {type(U"abc"), Event{Event::Chord}, kHotKey}, std::nullopt},
        {"a key after the hot key", {type(U"abc"), kHotKey, type(U"d")}, std::nullopt},
        {"the hot key's auto-repeat keeps the word",
         {type(U"abc"), kHotKey, Event{Event::HotKeyRepeat}, Event{Event::HotKeyRepeat}},
         "abc",
         false,
         3},
        {"a second press is a new hot key with nothing before it",
         {type(U"abc"), kHotKey, kHotKey},
         std::nullopt},
        {"the hot key with Shift is another chord",
         {type(U"abc"), Event{Event::OtherHotKey}},
         std::nullopt},
        {"a focus change", {type(U"abc"), Event{Event::Focus, {}, 7}, kHotKey}, std::nullopt},
        {"a run longer than what is kept", {type(longRun), kHotKey}, std::nullopt},
        {"a long text before a short run",
         {type(longRun + U" abc"), kHotKey},
         "abc",
         true,
         3,
         U' '},
        {"a tab ends a run", {type(U"x\tabc"), kHotKey}, "abc", true, 3, U'\t'},
        {"a no-break space ends a run", {type(U"x\u00a0abc"), kHotKey}, "abc", true, 3, U'\u00a0'},
        {"a run on a new line is bounded",
         {type(U"x"), Event{Event::LineEnd}, type(U"abc"), kHotKey},
         "abc",
         true,
         3},
        {"a line end before a click is forgotten",
         {Event{Event::LineEnd}, Event{Event::Interrupt}, type(U"abc"), kHotKey},
         "abc",
         false,
         3},
        {"Return right before the hot key",
         {type(U"abc"), Event{Event::LineEnd}, kHotKey},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypingTracker tracker;
        play(tracker, c.script);
        // Asked about the same key and modifiers the HotKey event presses, so the answer concerns
        // the chord played last.
        const auto word = tracker.wordBeforeChord(vk::Oem3, kCtrl);
        // An assertion rather than an expectation, so word is never dereferenced when only one
        // side holds a value.
        ASSERT_EQ(word.has_value(), c.word.has_value());
        if (!word)
            continue;
        EXPECT_EQ(word->text, *c.word);
        EXPECT_EQ(word->bounded, c.bounded);
        EXPECT_EQ(word->characters, c.characters);
        EXPECT_EQ(word->before, c.before);
    }
}

TEST(TypingTrackerTest, TheWordKnowsTheWindowItWasTypedInto)
{
    TypingTracker tracker;
    tracker.focusChanged(41);
    tracker.typed(U'a');
    tracker.focusChanged(41); // the same window again: nothing moved
    tracker.typed(U'b');
    tracker.chord(vk::Oem3, kCtrl, false);
    const auto word = tracker.wordBeforeChord(vk::Oem3, kCtrl);
    ASSERT_TRUE(word);
    EXPECT_EQ(word->text, "ab");
    EXPECT_EQ(word->window, 41u);

    // Moving to another window drops the word at once, before any new chord.
    tracker.focusChanged(42);
    EXPECT_FALSE(tracker.wordBeforeChord(vk::Oem3, kCtrl));
    tracker.typed(U'c');
    tracker.chord(vk::Oem3, kCtrl, false);
    // A word typed after the move carries the new window's id.
    EXPECT_EQ(tracker.wordBeforeChord(vk::Oem3, kCtrl)->window, 42u);
}

} // namespace

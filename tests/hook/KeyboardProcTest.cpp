// SPDX-License-Identifier: MIT
// The hook procedures' decisions, against a real shared record and a recording stand-in for
// the desktop.
#include "hook/KeyboardProc.h"
#include "base/Preferences.h"
#include "hook/HookMessages.h"
#include "hook/HookRecord.h"
#include "hotkeys/HotKeyNames.h"
#include "hotkeys/HotKeys.h"
#include "platform/SharedRecord.h"
#include "platform/VirtualKeys.h"
#include "tests/hook/RecordingHookShim.h"

#include <gtest/gtest.h>

#include <map>
#include <unistd.h>
#include <vector>

namespace vk = platform::vk;
using testsupport::RecordingHookShim;

namespace {

// The main window stored in the shared record; every post must be addressed to it.
constexpr std::uint32_t kMainWindow = 0x0060000d;
// The keyboard hook handle stored in the record; a key that is handed on must go to this hook.
constexpr std::uint32_t kFirstHook = 7;
constexpr std::intptr_t kKeystroke = 0x00290001; // repeat 1, scan code 0x29
// The same keystroke with Alt reported through its lParam bit; Alt is never put into the held-keys
// set in these cases.
constexpr std::intptr_t kWithAlt = kKeystroke | vk::kAltDownBit;

// Publishes a real shared record under a name unique to this process; the record stays published
// for as long as `published` holds it.
class HookProcTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shim is one shared instance, so it is cleared before each test to drop earlier posts
        // and calls.
        shim().reset();
        shim().recordName = "fm_data_test_" + std::to_string(::getpid());
        hook::HookRecord record;
        record.mainWindow = kMainWindow;
        record.keyboardHook = kFirstHook;
        record.mouseHook = 0;
        std::string error;
        published =
            platform::SharedRecord::publish(shim().recordName, &record, sizeof record, error);
        ASSERT_TRUE(published.has_value()) << error;
    }

    static RecordingHookShim& shim() { return RecordingHookShim::instance(); }

    std::optional<platform::SharedRecord> published;
};

// One keystroke: the keys the shim reports as held, the key as wParam, the keystroke's lParam, and
// the message and lParam expected to be posted.
struct Case
{
    const char* name;
    std::set<int> down;
    std::uintptr_t key;
    std::intptr_t lParam;
    unsigned message; // 0: nothing posted, the keystroke is handed on
    std::intptr_t postedLParam;
};

// Copy posts the keystroke's own lParam, while the other shortcuts post 1; copy and resolve also
// fire on a release. S and C still post when Shift or Alt is also down, because the letter came
// first, but any other key with Ctrl and Shift or Alt belongs to the application.
const Case kCases[] = {
    {"Ctrl+S", {vk::Control}, 'S', kKeystroke, hook::WM_HOOK_SHORTCUT, kKeystroke},
    {"Ctrl+Shift+S: S before Shift",
     {vk::Control, vk::Shift},
     'S',
     kKeystroke,
     hook::WM_HOOK_SHORTCUT,
     kKeystroke},
    {"Ctrl+C", {vk::Control}, 'C', kKeystroke, hook::WM_HOOK_COPY, kKeystroke},
    {"Ctrl+Shift+C: C before Shift",
     {vk::Control, vk::Shift},
     'C',
     kKeystroke,
     hook::WM_HOOK_COPY,
     kKeystroke},
    {"Ctrl+Alt+C: C before Alt", {vk::Control}, 'C', kWithAlt, hook::WM_HOOK_COPY, kWithAlt},
    {"Ctrl+Insert", {vk::Control}, vk::Insert, kKeystroke, hook::WM_HOOK_COPY, kKeystroke},
    {"Ctrl+Insert released",
     {vk::Control},
     vk::Insert,
     kKeystroke | vk::kPreviousStateBit | vk::kReleaseBit,
     hook::WM_HOOK_COPY,
     kKeystroke | vk::kPreviousStateBit | vk::kReleaseBit},
    {"Ctrl+Shift+Insert is the application's",
     {vk::Control, vk::Shift},
     vk::Insert,
     kKeystroke,
     0,
     0},
    {"Ctrl+Shift+key is the application's", {vk::Control, vk::Shift}, 'A', kKeystroke, 0, 0},
    {"Ctrl+Shift+Left is the application's", {vk::Control, vk::Shift}, vk::Left, kKeystroke, 0, 0},
    {"Shift pressed while Ctrl is held", {vk::Control, vk::Shift}, vk::Shift, kKeystroke, 0, 0},
    {"Ctrl+Shift+Alt+key", {vk::Control, vk::Shift}, 'A', kWithAlt, 0, 0},
    {"Ctrl+Alt+key is the application's", {vk::Control}, 'A', kWithAlt, 0, 0},
    {"Ctrl+Shift+back-quote neither expands nor opens",
     {vk::Control, vk::Shift},
     vk::Oem3,
     kKeystroke,
     0,
     0},
    {"Ctrl+Alt+back-quote neither expands nor opens", {vk::Control}, vk::Oem3, kWithAlt, 0, 0},
    {"Ctrl+U", {vk::Control}, 'U', kKeystroke, hook::WM_HOOK_CTRL_U, 1},
    {"Ctrl+J", {vk::Control}, 'J', kKeystroke, hook::WM_HOOK_CTRL_J, 1},
    {"Ctrl+Y", {vk::Control}, 'Y', kKeystroke, hook::WM_HOOK_CTRL_Y, 1},
    {"Ctrl+T", {vk::Control}, 'T', kKeystroke, hook::WM_HOOK_CTRL_T, 1},
    {"Ctrl+back-quote", {vk::Control}, vk::Oem3, kKeystroke, hook::WM_HOOK_RESOLVE, 1},
    {"Ctrl+back-quote released",
     {vk::Control},
     vk::Oem3,
     kKeystroke | vk::kPreviousStateBit | vk::kReleaseBit,
     hook::WM_HOOK_RESOLVE,
     1},
    {"Ctrl+comma", {vk::Control}, vk::OemComma, kKeystroke, hook::WM_HOOK_SHORTCUTS, 1},
    {"Ctrl+full-stop", {vk::Control}, vk::OemPeriod, kKeystroke, hook::WM_HOOK_SOURCES, 1},
    {"Ctrl+Enter", {vk::Control}, vk::Return, kKeystroke, hook::WM_HOOK_CTRL_ENTER, 1},
    {"Ctrl+slash", {vk::Control}, vk::Oem2, kKeystroke, hook::WM_HOOK_ENVIRONMENTS, 1},
    {"Ctrl+other key", {vk::Control}, 'A', kKeystroke, 0, 0},
    {"Ctrl alone", {vk::Control}, vk::Control, kKeystroke, 0, 0},
    {"S without Ctrl", {}, 'S', kKeystroke, 0, 0},
    {"back-quote without Ctrl", {}, vk::Oem3, kKeystroke, 0, 0},
    {"Shift+key without Ctrl", {vk::Shift}, 'A', kKeystroke, 0, 0},
    {"Alt+key without Ctrl", {}, 'A', kWithAlt, 0, 0},
};

// A posted key is swallowed: the result is 0 and the next hook is not called. Any other key goes
// to the record's hook with the same arguments, and its result is returned.
TEST_F(HookProcTest, EachCombinationPostsItsMessageOrHandsTheKeyOn)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so the counts below cover this keystroke only.
        shim().reset();
        shim().keysDown = c.down;
        // Code 3 is passed on unchanged, which the nextCalls check confirms.
        const long result = KeyboardProc(3, c.key, c.lParam);
        if (c.message != 0) {
            ASSERT_EQ(shim().posts.size(), 1u);
            EXPECT_EQ(shim().posts[0].window, kMainWindow);
            EXPECT_EQ(shim().posts[0].message, c.message);
            EXPECT_EQ(shim().posts[0].wParam, c.key);
            EXPECT_EQ(shim().posts[0].lParam, c.postedLParam);
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(shim().nextCalls.empty());
        } else {
            EXPECT_TRUE(shim().posts.empty());
            ASSERT_EQ(shim().nextCalls.size(), 1u);
            EXPECT_EQ(shim().nextCalls[0].hook, kFirstHook);
            EXPECT_EQ(shim().nextCalls[0].code, 3);
            EXPECT_EQ(shim().nextCalls[0].wParam, c.key);
            EXPECT_EQ(shim().nextCalls[0].lParam, c.lParam);
            EXPECT_EQ(result, RecordingHookShim::kNextResult);
        }
    }
}

// A keystroke of a sequence: the key (its scan code) and whether it goes down.
struct Stroke
{
    int key;
    bool down;
};

// Scan codes as the host reports them; both Ctrl keys map to the same virtual key.
constexpr int kCtrlL = 0x25;
constexpr int kCtrlR = 0x69;
constexpr int kShiftL = 0x32;
constexpr int kAltL = 0x40;
constexpr int kLeft = 0x71;
constexpr int kKeyC = 0x36;
constexpr int kClick = 0; // the host reports a pointer button without a scan code

// Maps the scan codes above to virtual keys; any other scan code gives 0.
int virtualKeyOf(int scanCode)
{
    switch (scanCode) {
    case kCtrlL:
    case kCtrlR:
        return vk::Control;
    case kShiftL:
        return vk::Shift;
    case kAltL:
        return vk::Menu;
    case kLeft:
        return vk::Left;
    case kKeyC:
        return 'C';
    case kClick:
        return vk::LButton;
    default:
        return 0;
    }
}

// Plays the strokes as the host reports them (key state, Alt bit, repeat and release bits)
// and returns the paste messages' lParams.
std::vector<std::intptr_t> playChord(RecordingHookShim& shim, const std::vector<Stroke>& strokes)
{
    // Whether each scan code is down, as far as the strokes so far show; a key not seen yet counts
    // as up.
    std::map<int, bool> held;
    std::vector<std::intptr_t> pastes;
    for (const Stroke& stroke : strokes) {
        const bool wasDown = held[stroke.key];
        held[stroke.key] = stroke.down;
        // The set of held keys is rebuilt after each stroke, so a key being pressed is already
        // held and a key being released is not.
        shim.keysDown.clear();
        for (const auto& [key, down] : held) {
            if (down)
                shim.keysDown.insert(virtualKeyOf(key));
        }
        // Repeat count 1 in the low word and the scan code from bit 16, so Shift gives 0x00320001.
        std::intptr_t lParam = 1 | (static_cast<std::intptr_t>(stroke.key) << 16);
        // The Alt bit follows the held Alt key, so Alt's own press carries it and its release does
        // not.
        if (shim.keysDown.count(vk::Menu))
            lParam |= vk::kAltDownBit;
        // A stroke of a key already down, whether a repeat or a release, carries the
        // previous-state bit, as the host reports it.
        if (wasDown)
            lParam |= vk::kPreviousStateBit;
        if (!stroke.down)
            lParam |= vk::kReleaseBit;
        // Posts are cleared for each stroke, and only paste messages are collected, in order.
        shim.posts.clear();
        KeyboardProc(0, static_cast<std::uintptr_t>(virtualKeyOf(stroke.key)), lParam);
        for (const auto& post : shim.posts) {
            if (post.message == hook::WM_HOOK_PASTE)
                pastes.push_back(post.lParam);
        }
    }
    return pastes;
}

TEST_F(HookProcTest, TheManagerChordIsTheTwoModifiersAlone)
{
    struct ChordCase
    {
        const char* name;
        std::vector<Stroke> strokes;
        std::vector<std::intptr_t> pastes;
    };
    // A chord of Ctrl with Shift pastes with lParam 0 and Ctrl with Alt with 1, once, when both
    // are let go. Another key, a click, a third modifier or a second Ctrl spoils it until both are
    // released, and a Ctrl the strokes never saw go down cannot start one.
    const ChordCase cases[] = {
        {"Ctrl, Shift, released in order",
         {{kCtrlL, true}, {kShiftL, true}, {kShiftL, false}, {kCtrlL, false}},
         {0}},
        {"Shift first, Ctrl released first",
         {{kShiftL, true}, {kCtrlL, true}, {kCtrlL, false}, {kShiftL, false}},
         {0}},
        {"Ctrl and Alt", {{kCtrlL, true}, {kAltL, true}, {kAltL, false}, {kCtrlL, false}}, {1}},
        {"modifiers held until the server repeats them",
         {{kCtrlL, true},
          {kShiftL, true},
          {kShiftL, true},
          {kCtrlL, true},
          {kShiftL, false},
          {kCtrlL, false}},
         {0}},
        {"Ctrl+Shift+Left",
         {{kCtrlL, true},
          {kShiftL, true},
          {kLeft, true},
          {kLeft, false},
          {kShiftL, false},
          {kCtrlL, false}},
         {}},
        {"Ctrl+Shift+C",
         {{kCtrlL, true},
          {kShiftL, true},
          {kKeyC, true},
          {kKeyC, false},
          {kShiftL, false},
          {kCtrlL, false}},
         {}},
        {"a key after Shift was let go, Ctrl still held",
         {{kCtrlL, true},
          {kShiftL, true},
          {kShiftL, false},
          {kKeyC, true},
          {kKeyC, false},
          {kCtrlL, false}},
         {}},
        {"Ctrl, Shift and Alt together",
         {{kCtrlL, true},
          {kShiftL, true},
          {kAltL, true},
          {kAltL, false},
          {kShiftL, false},
          {kCtrlL, false}},
         {}},
        {"Ctrl+Shift+click",
         {{kCtrlL, true},
          {kShiftL, true},
          {kClick, true},
          {kClick, false},
          {kShiftL, false},
          {kCtrlL, false}},
         {}},
        {"Ctrl alone", {{kCtrlL, true}, {kCtrlL, false}}, {}},
        {"both Ctrl keys", {{kCtrlL, true}, {kCtrlR, true}, {kCtrlR, false}, {kCtrlL, false}}, {}},
        {"a spoilt chord does not spoil the next one",
         {{kCtrlL, true},
          {kShiftL, true},
          {kLeft, true},
          {kLeft, false},
          {kShiftL, false},
          {kCtrlL, false},
          {kCtrlL, true},
          {kShiftL, true},
          {kShiftL, false},
          {kCtrlL, false}},
         {0}},
        {"Ctrl held from before the watch began",
         {{kCtrlL, false}, {kCtrlL, true}, {kShiftL, true}, {kShiftL, false}, {kCtrlL, false}},
         {0}},
        {"Shift pressed while an unseen Ctrl is held",
         {{kShiftL, true}, {kShiftL, false}, {kCtrlL, false}},
         {}},
    };
    for (const ChordCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(playChord(shim(), c.strokes), c.pastes);
    }
}

// Each call reads the record again: the first post goes to the first window, the one after
// republishing goes to the new window, and reads match calls one to one.
TEST_F(HookProcTest, ReadsTheRecordAfreshAtEveryCall)
{
    shim().keysDown = {vk::Control};
    KeyboardProc(0, vk::Oem3, kKeystroke);
    hook::HookRecord moved;
    moved.mainWindow = 0x1234;
    moved.keyboardHook = kFirstHook;
    std::string error;
    published = platform::SharedRecord::publish(shim().recordName, &moved, sizeof moved, error);
    ASSERT_TRUE(published) << error;
    KeyboardProc(0, vk::Oem3, kKeystroke);
    ASSERT_EQ(shim().posts.size(), 2u);
    EXPECT_EQ(shim().posts[0].window, kMainWindow);
    EXPECT_EQ(shim().posts[1].window, 0x1234u);
    EXPECT_EQ(shim().recordReads, 2);
}

TEST_F(HookProcTest, WithoutTheRecordNothingIsPostedAndEveryKeyGoesOn)
{
    published.reset(); // removes the record's name
    shim().keysDown = {vk::Control};
    // With no record, even Ctrl+S and Ctrl+back-quote, which would otherwise post, are handed on
    // and return the next hook's result.
    for (std::uintptr_t key :
         {std::uintptr_t('S'), std::uintptr_t(vk::Oem3), std::uintptr_t('A')}) {
        shim().nextCalls.clear();
        EXPECT_EQ(KeyboardProc(0, key, kKeystroke), RecordingHookShim::kNextResult);
        EXPECT_EQ(shim().nextCalls.size(), 1u);
    }
    EXPECT_TRUE(shim().posts.empty());
}

// Left and right button presses, in the client area or not, on any window but the main one are
// posted with the message as wParam and the untouched info pointer as lParam. Releases and moves
// are not posted, and every message is handed on.
TEST_F(HookProcTest, MouseButtonsOutsideTheMainWindowArePosted)
{
    struct MouseCase
    {
        unsigned message;
        std::uint32_t window;
        bool posted;
    };
    const MouseCase cases[] = {
        {hook::kWmLButtonDown, 0x42, true},
        {hook::kWmRButtonDown, 0x42, true},
        {hook::kWmNcLButtonDown, 0x42, true},
        {hook::kWmNcRButtonDown, 0x42, true},
        {hook::kWmLButtonDown, kMainWindow, false},
        {0x202 /* button up */, 0x42, false},
        {0x200 /* move */, 0x42, false},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.message);
        shim().reset();
        // Only the window is set; it decides whether anything is posted.
        hook::MouseHookInfo info{c.window};
        const auto lParam = reinterpret_cast<std::intptr_t>(&info);
        EXPECT_EQ(MouseHookProc(0, c.message, lParam), RecordingHookShim::kNextResult);
        ASSERT_EQ(shim().posts.size(), c.posted ? 1u : 0u);
        if (c.posted) {
            EXPECT_EQ(shim().posts[0].message, hook::WM_HOOK_MOUSE);
            EXPECT_EQ(shim().posts[0].wParam, c.message);
            EXPECT_EQ(shim().posts[0].lParam, lParam);
        }
        ASSERT_EQ(shim().nextCalls.size(), 1u);
        EXPECT_EQ(shim().nextCalls[0].hook, 0u); // the record's (null) mouse hook
    }
}

// `Quiller --hotkey NAME` posts what the hook posts for that hot key's keys.
TEST_F(HookProcTest, EachNamedHotKeyPostsWhatTheHookPostsForItsKeys)
{
    // The record name is saved so it can be set again after each reset, letting the hook find the
    // published record.
    auto& shim = RecordingHookShim::instance();
    const std::string recordName = shim.recordName;
    const base::Preferences preferences;
    for (const hotkeys::NamedHotKey& key : hotkeys::namedHotKeys()) {
        SCOPED_TRACE(key.name);
        // What the command-line hot key would post under default preferences, compared with what
        // the hook posts for the same key held with Ctrl.
        const hotkeys::HotKeyPost post = hotkeys::postFor(key, preferences);
        if (key.message == hook::WM_HOOK_PASTE)
            continue; // the chord, below
        shim.reset();
        shim.recordName = recordName;
        // Ctrl alone is held, so the shortcut is plain and not one of the cases handed on.
        shim.keysDown = {vk::Control};
        KeyboardProc(0, key.wParam, kKeystroke);
        ASSERT_EQ(shim.posts.size(), 1u);
        EXPECT_EQ(shim.posts[0].message, post.message);
        EXPECT_EQ(shim.posts[0].wParam, post.wParam);
        // The hook hands a keystroke's own flags on for the copy key; the handler looks only at
        // its release and repeat bits, which a press from the command leaves clear.
        if (key.message == hook::WM_HOOK_COPY)
            EXPECT_EQ(post.lParam & (vk::kReleaseBit | vk::kPreviousStateBit), 0);
        else
            EXPECT_EQ(shim.posts[0].lParam, post.lParam);
    }
    // The manager's chord: the pair the user chose.
    const auto manager = hotkeys::findHotKey("clipboard-manager");
    ASSERT_TRUE(manager);
    // Pair 0 chooses Ctrl with Shift and pair 1 Ctrl with Alt; the chord played must post exactly
    // the lParam postFor gives for that choice.
    for (const int pair : {0, 1}) {
        base::Preferences chosen;
        chosen.ClipboardMgrKeys = pair;
        shim.reset();
        shim.recordName = recordName;
        const int second = pair == 0 ? kShiftL : kAltL;
        const auto pastes =
            playChord(shim, {{kCtrlL, true}, {second, true}, {second, false}, {kCtrlL, false}});
        EXPECT_EQ(pastes, std::vector<std::intptr_t>{hotkeys::postFor(*manager, chosen).lParam});
        EXPECT_EQ(hotkeys::postFor(*manager, chosen).message, hook::WM_HOOK_PASTE);
    }
}

TEST(NamedHotKeyTest, NamesAreFoundExactlyAndListed)
{
    EXPECT_TRUE(hotkeys::findHotKey("expansion"));
    EXPECT_TRUE(hotkeys::findHotKey("source-library"));
    // Matching is exact: a different case, a trailing space or newline, and unknown or empty names
    // are all refused.
    for (const char* unknown : {"", "Expansion", "expansion ", "sheet", "copy\n"})
        EXPECT_FALSE(hotkeys::findHotKey(unknown)) << unknown;
    EXPECT_EQ(hotkeys::hotKeyNameList(),
              "expansion, copy, clipboard-manager, shortcuts, source-library, environments");
    // The named list runs parallel to hotKeys(), entry by entry with the same messages, so the two
    // stay in the same order.
    EXPECT_EQ(hotkeys::namedHotKeys().size(), hotkeys::hotKeys().size());
    for (std::size_t i = 0; i < hotkeys::hotKeys().size(); ++i)
        EXPECT_EQ(hotkeys::namedHotKeys()[i].message, hotkeys::hotKeys()[i].message);
}

} // namespace

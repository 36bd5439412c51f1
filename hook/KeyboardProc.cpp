// SPDX-License-Identifier: MIT
// The hook procedures. Every call reads the record afresh, posts at most one message, and never
// waits; the only state kept is the modifier chord being pressed.
#include "hook/KeyboardProc.h"

#include "hook/HookMessages.h"
#include "hook/HookRecord.h"
#include "hook/ModifierChord.h"
#include "platform/HookShim.h"
#include "platform/VirtualKeys.h"

namespace shim = platform::hookshim;
namespace vk = platform::vk;

namespace {

bool isDown(int virtualKey)
{
    return (shim::asyncKeyState(virtualKey) & vk::kKeyDown) != 0;
}

struct Post
{
    unsigned message;
    std::intptr_t lParam;
};

// The message a keystroke reports while Ctrl is down, in the order the tests are made;
// message 0 when the keystroke reports nothing.
Post decide(bool shiftDown, std::uintptr_t virtualKey, std::intptr_t lParam)
{
    if (virtualKey == 'S')
        return {hook::WM_HOOK_SHORTCUT, lParam};
    if (virtualKey == 'C')
        return {hook::WM_HOOK_COPY, lParam};
    // Other chords with Shift or Alt are the application's (Ctrl+Shift+Left selects a word);
    // the clipboard manager opens on the modifiers pressed alone.
    if (shiftDown || (lParam & vk::kAltDownBit) != 0)
        return {0, 0};
    switch (virtualKey) {
    case vk::Insert:
        return {hook::WM_HOOK_COPY, lParam};
    case 'U':
        return {hook::WM_HOOK_CTRL_U, 1};
    case 'J':
        return {hook::WM_HOOK_CTRL_J, 1};
    case 'Y':
        return {hook::WM_HOOK_CTRL_Y, 1};
    case 'T':
        return {hook::WM_HOOK_CTRL_T, 1};
    case vk::Oem3:
        return {hook::WM_HOOK_RESOLVE, 1};
    case vk::OemComma:
        return {hook::WM_HOOK_SHORTCUTS, 1};
    case vk::OemPeriod:
        return {hook::WM_HOOK_SOURCES, 1};
    case vk::Return:
        return {hook::WM_HOOK_CTRL_ENTER, 1};
    case vk::Oem2:
        return {hook::WM_HOOK_ENVIRONMENTS, 1};
    default:
        return {0, 0};
    }
}

// Each installation calls its procedure on a reading thread of its own, so a chord never
// spans two installations.
thread_local hook::ModifierChord t_chord;

} // namespace

extern "C" __attribute__((visibility("default"))) long KeyboardProc(int code, std::uintptr_t wParam,
                                                                    std::intptr_t lParam)
{
    const bool ctrlDown = isDown(vk::Control);
    const bool shiftDown = isDown(vk::Shift);
    const auto chord =
        t_chord.keystroke(static_cast<int>((lParam >> 16) & 0xff), static_cast<int>(wParam),
                          (lParam & vk::kReleaseBit) == 0, isDown);

    hook::HookRecord record;
    // Without the record there is nowhere to post: the keystroke goes on untouched.
    if (!shim::readRecord(hook::kRecordName, &record, sizeof record))
        return shim::callNextHook(0, code, wParam, lParam);

    if (chord != hook::ModifierChord::Pair::None) {
        const std::intptr_t pair = chord == hook::ModifierChord::Pair::CtrlShift ? 0 : 1;
        shim::postMessage(record.mainWindow, hook::WM_HOOK_PASTE, wParam, pair);
        return 0;
    }
    if (ctrlDown) {
        const Post post = decide(shiftDown, wParam, lParam);
        if (post.message != 0) {
            shim::postMessage(record.mainWindow, post.message, wParam, post.lParam);
            return 0;
        }
    }
    return shim::callNextHook(record.keyboardHook, code, wParam, lParam);
}

extern "C" __attribute__((visibility("default"))) long
MouseHookProc(int code, std::uintptr_t wParam, std::intptr_t lParam)
{
    hook::HookRecord record;
    if (!shim::readRecord(hook::kRecordName, &record, sizeof record))
        return shim::callNextHook(0, code, wParam, lParam);

    const auto* info = reinterpret_cast<const hook::MouseHookInfo*>(lParam);
    const bool buttonDown = wParam == hook::kWmLButtonDown || wParam == hook::kWmRButtonDown ||
                            wParam == hook::kWmNcLButtonDown || wParam == hook::kWmNcRButtonDown;
    if (buttonDown && info && info->window != record.mainWindow)
        shim::postMessage(record.mainWindow, hook::WM_HOOK_MOUSE, wParam, lParam);
    return shim::callNextHook(record.mouseHook, code, wParam, lParam);
}

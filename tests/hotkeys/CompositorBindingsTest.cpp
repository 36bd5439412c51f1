// SPDX-License-Identifier: MIT
// Which chords the compositor binds for the hot keys switched on, and the commands that bind
// them to the program and take them back.
#include "hotkeys/CompositorBindings.h"
#include "base/Preferences.h"

#include <gtest/gtest.h>

namespace {

using hotkeys::CompositorBinding;

// Flattens each binding to "name: flags combo" and drops the flags and their space when empty, so
// a failed comparison prints readable lines.
std::vector<std::string> combos(const std::vector<CompositorBinding>& bindings)
{
    std::vector<std::string> out;
    for (const CompositorBinding& b : bindings)
        out.push_back(b.name + ": " + (b.flags.empty() ? "" : b.flags + " ") + b.combo);
    return out;
}

TEST(CompositorBindingsTest, TheHotKeysSwitchedOnWithTheirChords)
{
    struct Case
    {
        const char* name;
        std::function<void(base::Preferences&)> change;
        std::vector<std::string> expected;
    };
    // The manager's chord is bound four times with --release: for each side, Control then Shift
    // and Shift then Control, so either press order triggers it.
    const std::vector<std::string> managerShift{
        "clipboard-manager: --release Control+Shift_L",
        "clipboard-manager: --release Shift+Control_L",
        "clipboard-manager: --release Control+Shift_R",
        "clipboard-manager: --release Shift+Control_R",
    };
    // With default preferences the order is expansion, manager, shortcuts, source library,
    // environments; the copy key never appears.
    auto all = std::vector<std::string>{"expansion: Control+grave"};
    all.insert(all.end(), managerShift.begin(), managerShift.end());
    all.insert(all.end(), {"shortcuts: Control+comma", "source-library: Control+period",
                           "environments: Control+slash"});
    const Case cases[] = {
        {"all on: every one but the copy key", [](base::Preferences&) {}, all},
        {"the manager on Ctrl+Alt",
         [](base::Preferences& p) {
             // ClipboardMgrKeys = 1 moves the manager from Ctrl+Shift to Ctrl+Alt; Alt is written
             // Mod1 when it is the held modifier and Alt_L or Alt_R when it is the pressed key.
             p.ClipboardMgrKeys = 1;
             p.HotKeyExpansion = p.HotKeyShortcuts = p.HotKeySourceLibrary = p.HotKeyEnvironments =
                 0;
         },
         {"clipboard-manager: --release Control+Alt_L",
          "clipboard-manager: --release Mod1+Control_L",
          "clipboard-manager: --release Control+Alt_R",
          "clipboard-manager: --release Mod1+Control_R"}},
        {"switched off: not bound",
         [](base::Preferences& p) {
             // The two keys left on keep their place in the order.
             p.HotKeyClipboardManager = p.HotKeyShortcuts = p.HotKeyEnvironments = 0;
         },
         {"expansion: Control+grave", "source-library: Control+period"}},
        {"only the copy key on: nothing",
         [](base::Preferences& p) {
             // With everything but the copy key off, no bindings are returned.
             p.HotKeyExpansion = p.HotKeyClipboardManager = p.HotKeyShortcuts =
                 p.HotKeySourceLibrary = p.HotKeyEnvironments = 0;
         },
         {}},
    };
    // Each case starts from default preferences, and SCOPED_TRACE adds the case name to any
    // failure inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base::Preferences preferences;
        c.change(preferences);
        EXPECT_EQ(combos(hotkeys::compositorBindings(preferences)), c.expected);
    }
}

TEST(CompositorBindingsTest, CommandsBindToTheProgramAndTakeTheSameChordBack)
{
    // The fields are name, flags and combo; the flags go between bindsym and the chord.
    const CompositorBinding manager{"clipboard-manager", "--release", "Control+Shift_L"};
    EXPECT_EQ(hotkeys::bindCommand(manager, "/opt/Scrivlet/Quiller"),
              "bindsym --release Control+Shift_L exec '/opt/Scrivlet/Quiller' --hotkey "
              "clipboard-manager");
    // Unbinding repeats the flags and chord exactly, with no exec part.
    EXPECT_EQ(hotkeys::unbindCommand(manager), "unbindsym --release Control+Shift_L");
    const CompositorBinding expansion{"expansion", "", "Control+grave"};
    // The path is single-quoted for the shell: an embedded quote becomes '\'' (close, escaped
    // quote, reopen), and spaces stay inside the quotes.
    EXPECT_EQ(hotkeys::bindCommand(expansion, "/home/o'neil/my apps/Quiller"),
              "bindsym Control+grave exec '/home/o'\\''neil/my apps/Quiller' --hotkey expansion");
    EXPECT_EQ(hotkeys::unbindCommand(expansion), "unbindsym Control+grave");
}

} // namespace

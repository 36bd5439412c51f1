// SPDX-License-Identifier: MIT
// A user's own bindings of the chords we bind: found in the compositor's configuration text,
// given back at the end, and the chords of a killed run found again.
#include "hotkeys/SwayConfigBindings.h"

#include <gtest/gtest.h>

namespace {

using hotkeys::CompositorBinding;
using hotkeys::ConfigBinding;

// Each of our chords is given as name, flag text (empty for none) and chord. One is a plain press
// binding and the other a release binding, so that flag matching is exercised.
const CompositorBinding kExpansion{"expansion", "", "Control+grave"};
const CompositorBinding kManager{"clipboard-manager", "--release", "Control+Shift_L"};

TEST(SwayConfigBindingsTest, ReadsTheDefaultModesBindingsAsTheCompositorDoes)
{
    // Lines that must be skipped: a comment, a bindcode line, a binding inside a named mode, one
    // inside a bar block, and a bindsym with no command. Lines that must be read: variables
    // (including one built from another), flags, a backslash continuation, bindings in "mode
    // default", and the block form "bindsym --locked { }" whose inner lines take the block's
    // flags.
    const auto bindings = hotkeys::defaultModeBindings(R"(# a comment: bindsym Control+a exec no
set $mod Mod4
set $term foot
set $mod_shift $mod+Shift
bindsym $mod+Return exec $term
  bindsym --no-repeat --release   $mod_shift+q kill
bindsym Control+grave \
    exec notify-send "backtick"
bindcode 49 exec not-a-keysym-binding
mode "resize" {
    bindsym Left resize shrink width 10px
}
mode default {
    bindsym Control+period exec in-default
}
bindsym --locked {
    XF86AudioMute exec mute
}
bar {
    bindsym button1 nop
}
bindsym Control+x
)");
    // Each binding holds its flags, the chord as written, the chord with variables expanded, and
    // the command. The command keeps its own variables, such as $term, unexpanded. A continuation
    // line is joined with a single space.
    const std::vector<ConfigBinding> expected{
        {{}, "$mod+Return", "Mod4+Return", "exec $term"},
        {{"--no-repeat", "--release"}, "$mod_shift+q", "Mod4+Shift+q", "kill"},
        {{}, "Control+grave", "Control+grave", "exec notify-send \"backtick\""},
        {{}, "Control+period", "Control+period", "exec in-default"},
        {{"--locked"}, "XF86AudioMute", "XF86AudioMute", "exec mute"},
    };
    EXPECT_EQ(bindings, expected);
}

TEST(SwayConfigBindingsTest, TheSameChordWhateverItsSpellingAndOnlyWithTheSameFlags)
{
    struct Case
    {
        const char* line;
        CompositorBinding ours;
        bool same;
    };
    // Ctrl and Control match, and so does the case of names like Grave or shift_l, but the capital
    // A does not match a. Modifier order is free ("Shift_L+Control" equals "Control+Shift_L"). An
    // extra modifier or a Group, a different keysym, or a difference in --release, --locked,
    // --to-code or --input-device makes it another chord. --no-warn and --no-repeat are ignored.
    const Case cases[] = {
        {"bindsym Control+grave exec a", kExpansion, true},
        {"bindsym Ctrl+grave exec a", kExpansion, true},
        {"bindsym ctrl+Grave exec a", kExpansion, true},
        {"bindsym --no-warn --no-repeat Control+grave exec a", kExpansion, true},
        {"bindsym Shift+Control+grave exec a", kExpansion, false},
        {"bindsym Control+asciitilde exec a", kExpansion, false},
        {"bindsym grave exec a", kExpansion, false},
        {"bindsym --release Control+grave exec a", kExpansion, false},
        {"bindsym --locked Control+grave exec a", kExpansion, false},
        {"bindsym --to-code Control+grave exec a", kExpansion, false},
        {"bindsym --input-device=1:1:kbd Control+grave exec a", kExpansion, false},
        {"bindsym Group2+Control+grave exec a", kExpansion, false},
        {"bindsym --release Ctrl+Shift_L exec a", kManager, true},
        {"bindsym --release Shift_L+Control exec a", kManager, true},
        {"bindsym Control+Shift_L exec a", kManager, false},
        {"bindsym --release Shift+Control_L exec a", kManager, false},
        {"bindsym --release Control+shift_l exec a", kManager, true},
        {"set $c Control\nbindsym $c+grave exec a", kExpansion, true},
        {"bindsym Mod1+Control+a exec a", {"x", "", "Alt+Ctrl+a"}, true},
        {"bindsym Control+A exec a", {"x", "", "Control+a"}, false},
    };
    for (const Case& c : cases) {
        const auto bindings = hotkeys::defaultModeBindings(c.line);
        // Every case line must give exactly one binding, or front() below would have nothing to
        // read.
        ASSERT_EQ(bindings.size(), 1u) << c.line;
        EXPECT_EQ(hotkeys::sameChord(bindings.front(), c.ours), c.same) << c.line;
    }
}

TEST(SwayConfigBindingsTest, GivesBackTheUsersLastBindingOfTheChordOrNone)
{
    // Two user bindings of the expansion chord, spelled differently, plus an unrelated binding.
    // The variable set here is not expanded in the command that is given back.
    const auto user = hotkeys::defaultModeBindings("set $t foot\n"
                                                   "bindsym Control+grave exec first\n"
                                                   "bindsym --no-warn Ctrl+grave exec $t -e x\n"
                                                   "bindsym Control+comma exec other\n");
    // The last matching binding wins. It is rebuilt from its own flags, its chord as written and
    // its command.
    EXPECT_EQ(hotkeys::restoreCommand(kExpansion, user),
              "bindsym --no-warn Ctrl+grave exec $t -e x");
    // With no user binding of the chord, the command removes ours. It carries our flags, here
    // "--release", together with our chord.
    EXPECT_EQ(hotkeys::restoreCommand(kManager, user), "unbindsym --release Control+Shift_L");
    EXPECT_EQ(hotkeys::restoreCommand(kExpansion, {}), "unbindsym Control+grave");
}

TEST(SwayConfigBindingsTest, TheJournalOfBoundChordsReadsBackWhatWasWritten)
{
    const std::vector<CompositorBinding> bound{
        kExpansion, kManager, {"shortcuts", "", "Control+comma"}};
    // journalText and parseJournal round-trip the bindings in order. Each line is name, flags and
    // chord separated by tabs; the expansion line has an empty flag field, hence the two tabs.
    EXPECT_EQ(hotkeys::parseJournal(hotkeys::journalText(bound)), bound);
    EXPECT_TRUE(hotkeys::parseJournal("").empty());
    // A line cut short by a crash in the middle of the write is left out.
    EXPECT_EQ(hotkeys::parseJournal("expansion\t\tControl+grave\nshortcuts\t"),
              (std::vector<CompositorBinding>{kExpansion}));
}

} // namespace

// SPDX-License-Identifier: MIT
// The chords are bound exactly while the hook is installed, follow the hot keys switched on,
// and where nothing can bind them the user is told once what to configure.
#include "hotkeys/ui/CompositorHotKeys.h"
#include "base/Preferences.h"
#include "hotkeys/HookSwitch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using hotkeys::HookHandle;
using hotkeys::ui::CompositorHotKeys;

// The hook and the commands share one Log, so a single list shows installs, removes and compositor
// commands in the order they happened.
struct Log
{
    std::vector<std::string> lines;
    // When set, every compositor call fails with an error, as if no compositor could be reached.
    bool refuse = false;
    // The text configuration() hands back as the user's compositor configuration.
    std::string configuration;
};

class RecordingHook : public hotkeys::HookBackend
{
public:
    explicit RecordingHook(Log& log) : m_log(log) {}
    // Handles count up from 1, so the first install in each test yields 1, which some tests pass
    // to remove.
    std::optional<HookHandle> install() override
    {
        m_log.lines.push_back("install");
        return ++m_next;
    }
    void remove(HookHandle) override { m_log.lines.push_back("remove"); }

private:
    Log& m_log;
    HookHandle m_next = 0;
};

class RecordingCommands : public hotkeys::ui::CompositorCommands
{
public:
    explicit RecordingCommands(Log& log) : m_log(log) {}
    // Commands containing --hotkey are the program's own bindings and are cut at " exec " so
    // expectations don't depend on the path; unbind commands contain no " exec ", and substr up to
    // npos keeps them whole.
    bool run(const std::vector<std::string>& commands, std::string& error) override
    {
        if (m_log.refuse) {
            error = "no compositor";
            return false;
        }
        // Our own bindings without the program's path; the user's whole.
        for (const std::string& command : commands)
            m_log.lines.push_back(command.find("--hotkey") == std::string::npos
                                      ? command
                                      : command.substr(0, command.find(" exec ")));
        return true;
    }
    std::optional<std::string> configuration(std::string& error) override
    {
        if (m_log.refuse) {
            error = "no compositor";
            return std::nullopt;
        }
        return m_log.configuration;
    }

private:
    Log& m_log;
};

class CompositorHotKeysTest : public ::testing::Test
{
protected:
    // Only the expansion and environments chords stay bound by default, so the expected chords are
    // Control+grave and Control+slash.
    CompositorHotKeysTest()
    {
        preferences.HotKeyClipboardManager = 0;
        preferences.HotKeyShortcuts = 0;
        preferences.HotKeySourceLibrary = 0;
    }
    // Without commands the object has no way to bind anything; notices collects what the user is
    // shown, and the journal path is empty unless a test gives one.
    std::unique_ptr<CompositorHotKeys> make(bool withCommands, const std::string& journal = {})
    {
        return std::make_unique<CompositorHotKeys>(
            hook, preferences, "/bin/Quiller",
            withCommands ? std::make_unique<RecordingCommands>(log) : nullptr,
            [this](const std::string& text) { notices.push_back(text); }, journal);
    }
    // Returns the log and leaves it empty, so each check sees only what happened since the last
    // take.
    std::vector<std::string> take()
    {
        std::vector<std::string> lines;
        lines.swap(log.lines);
        return lines;
    }

    Log log;
    RecordingHook hook{log};
    base::Preferences preferences;
    std::vector<std::string> notices;
};

TEST_F(CompositorHotKeysTest, BoundWhileTheHookIsInstalledAndTakenBackWhenRemoved)
{
    auto compositor = make(true);
    hotkeys::HookSwitch hookSwitch(compositor.get());
    hookSwitch.start();
    // The hook is installed before any chord is bound.
    EXPECT_EQ(take(), (std::vector<std::string>{"install", "bindsym Control+grave",
                                                "bindsym Control+slash"}));
    // A sheet opens: the keys are the sheet's while it is on screen.
    hookSwitch.suspend();
    // On suspend the chords are unbound before the hook is removed, the reverse of installing.
    EXPECT_EQ(take(), (std::vector<std::string>{"unbindsym Control+grave",
                                                "unbindsym Control+slash", "remove"}));
    hookSwitch.resume();
    EXPECT_EQ(take(), (std::vector<std::string>{"install", "bindsym Control+grave",
                                                "bindsym Control+slash"}));
    // Disabled: the keys go back to the programs.
    hookSwitch.setEnabled(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"unbindsym Control+grave",
                                                "unbindsym Control+slash", "remove"}));
    hookSwitch.setEnabled(true);
    take();
    // The user switches the expansion key off and the environments' stays.
    preferences.HotKeyExpansion = 0;
    // refresh unbinds the whole old set and then binds the new one, so Control+slash is unbound
    // and bound again although it stays.
    hookSwitch.refresh();
    EXPECT_EQ(take(),
              (std::vector<std::string>{"unbindsym Control+grave", "unbindsym Control+slash",
                                        "bindsym Control+slash"}));
    hookSwitch.stop();
    // After refresh, stop has only Control+slash to unbind.
    EXPECT_EQ(take(), (std::vector<std::string>{"unbindsym Control+slash", "remove"}));
    compositor.reset();
    // Destroying the object after stop issues nothing, because nothing is bound anymore.
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(notices.empty());
}

TEST_F(CompositorHotKeysTest, AProgramEndingWithTheHookInstalledTakesItsChordsBack)
{
    auto compositor = make(true);
    // install is called directly on the backend, without a HookSwitch to remove the hook later.
    ASSERT_TRUE(compositor->install());
    take();
    compositor.reset();
    // Destroying the object while it is installed unbinds its chords, and no remove reaches the
    // hook.
    EXPECT_EQ(take(),
              (std::vector<std::string>{"unbindsym Control+grave", "unbindsym Control+slash"}));
}

TEST_F(CompositorHotKeysTest, WithoutAWayToBindTheUserIsToldOnceWhatToConfigure)
{
    auto compositor = make(false);
    hotkeys::HookSwitch hookSwitch(compositor.get());
    hookSwitch.start();
    hookSwitch.suspend();
    hookSwitch.resume();
    // Three installations (start, then resume) produce only one notice.
    ASSERT_EQ(notices.size(), 1u);
    // The notice is the full bind commands with the program's path, one per line, each ending in a
    // newline.
    EXPECT_EQ(notices[0], "bindsym Control+grave exec '/bin/Quiller' --hotkey expansion\n"
                          "bindsym Control+slash exec '/bin/Quiller' --hotkey environments\n");
    // The hook still counts as installed, though its chords could not be bound.
    EXPECT_TRUE(hookSwitch.installed());
}

TEST_F(CompositorHotKeysTest, ACompositorThatCannotBeReachedLeavesNothingToTakeBack)
{
    auto compositor = make(true);
    log.refuse = true;
    // install succeeds even though the compositor refused, and nothing is recorded as bound.
    ASSERT_TRUE(compositor->install());
    EXPECT_TRUE(compositor->bound().empty());
    log.refuse = false;
    // The compositor works again, yet remove sends no unbind commands, because none were recorded
    // as bound.
    compositor->remove(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"install", "remove"}));
}

TEST_F(CompositorHotKeysTest, TheUsersOwnBindingOfAChordComesBackWithItsCommand)
{
    // Ctrl+grave counts as the same chord as Control+grave; the --release binding has different
    // flags, and the binding inside the mode block is not at top level, so neither is given back
    // for Control+slash.
    log.configuration = "set $notes mousepad\n"
                        "bindsym Ctrl+grave exec $notes\n"
                        "bindsym --release Control+slash exec not-the-same-binding\n"
                        "mode resize {\n  bindsym Control+slash resize grow width\n}\n";
    auto compositor = make(true);
    hotkeys::HookSwitch hookSwitch(compositor.get());
    hookSwitch.start();
    EXPECT_EQ(take(), (std::vector<std::string>{"install", "bindsym Control+grave",
                                                "bindsym Control+slash"}));
    hookSwitch.setEnabled(false);
    // The user's own binding takes the place of the unbind for Control+grave; Control+slash has no
    // top-level binding of its own and is just unbound.
    EXPECT_EQ(take(), (std::vector<std::string>{"bindsym Ctrl+grave exec $notes",
                                                "unbindsym Control+slash", "remove"}));
    // The user moved the binding and reloaded: what is given back follows.
    log.configuration = "bindsym Control+slash exec moved-here\n";
    hookSwitch.setEnabled(true);
    take();
    hookSwitch.stop();
    // The configuration is read again when the chords are given back, so the binding the user
    // moved is restored.
    EXPECT_EQ(take(),
              (std::vector<std::string>{"unbindsym Control+grave",
                                        "bindsym Control+slash exec moved-here", "remove"}));
}

class CompositorJournalTest : public CompositorHotKeysTest
{
protected:
    // Each test gets its own journal file named after it in the test temp directory, removed
    // before the test and after it.
    CompositorJournalTest()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        journal = (std::filesystem::path(::testing::TempDir()) /
                   (std::string("scrivlet-journal-") + info->name()))
                      .string();
        std::filesystem::remove(journal);
    }
    ~CompositorJournalTest() override { std::filesystem::remove(journal); }
    std::string journalText() const
    {
        std::ifstream in(journal);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string journal;
};

TEST_F(CompositorJournalTest, ChordsThatAKilledRunLeftBoundAreGivenBackAtTheNextStart)
{
    // What a run killed while it had the expansion and shortcuts chords bound left behind;
    // the shortcuts key has been switched off since.
    std::ofstream(journal) << hotkeys::journalText(
        {{"expansion", "", "Control+grave"}, {"shortcuts", "", "Control+comma"}});
    // The user has their own binding for the chord that the killed run left bound for shortcuts.
    log.configuration = "bindsym Control+comma exec the-users\n";
    auto compositor = make(true, journal);
    hotkeys::HookSwitch hookSwitch(compositor.get());
    hookSwitch.start();
    // Before binding, the chords in the journal are given back: Control+grave is unbound, and
    // Control+comma gets the user's binding back because shortcuts is now off; then the current
    // chords are bound.
    EXPECT_EQ(take(), (std::vector<std::string>{"install", "unbindsym Control+grave",
                                                "bindsym Control+comma exec the-users",
                                                "bindsym Control+grave", "bindsym Control+slash"}));
    // The journal is rewritten with the chords now bound, one per line as name, flags and combo
    // separated by tabs; empty flags give two tabs in a row.
    EXPECT_EQ(journalText(), "expansion\t\tControl+grave\nenvironments\t\tControl+slash\n");
    // Only once: suspending and resuming is no new start.
    hookSwitch.suspend();
    hookSwitch.resume();
    // Suspend and resume replay nothing from the journal, only the plain unbind, remove, install
    // and bind.
    EXPECT_EQ(take(), (std::vector<std::string>{"unbindsym Control+grave",
                                                "unbindsym Control+slash", "remove", "install",
                                                "bindsym Control+grave", "bindsym Control+slash"}));
    hookSwitch.stop();
    // Once stop has given every chord back, the journal file is deleted.
    EXPECT_FALSE(std::filesystem::exists(journal));
}

TEST_F(CompositorJournalTest, AChordThatCouldNotBeTakenBackStaysInTheJournal)
{
    auto compositor = make(true, journal);
    ASSERT_TRUE(compositor->install());
    log.refuse = true;
    // The unbinds fail, so both chords stay in the journal as still bound.
    compositor->remove(1);
    EXPECT_EQ(journalText(), "expansion\t\tControl+grave\nenvironments\t\tControl+slash\n");
    // The next run gives them back.
    log.refuse = false;
    compositor = make(true, journal);
    take();
    ASSERT_TRUE(compositor->install());
    // A new object with the same journal gives both chords back at install, then binds them again.
    EXPECT_EQ(take(), (std::vector<std::string>{"install", "unbindsym Control+grave",
                                                "unbindsym Control+slash", "bindsym Control+grave",
                                                "bindsym Control+slash"}));
}

} // namespace

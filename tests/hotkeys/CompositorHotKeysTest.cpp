// SPDX-License-Identifier: MIT
// The chords are bound exactly while the hook is installed, follow the hot keys switched on,
// and where nothing can bind them the user is told once what to configure.
#include "hotkeys/ui/CompositorHotKeys.h"
#include "base/Preferences.h"
#include "hotkeys/HookSwitch.h"

#include <gtest/gtest.h>

namespace {

using hotkeys::HookHandle;
using hotkeys::ui::CompositorHotKeys;

struct Log
{
    std::vector<std::string> lines;
    bool refuse = false;
};

class RecordingHook : public hotkeys::HookBackend
{
public:
    explicit RecordingHook(Log& log) : m_log(log) {}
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
    bool run(const std::vector<std::string>& commands, std::string& error) override
    {
        if (m_log.refuse) {
            error = "no compositor";
            return false;
        }
        for (const std::string& command : commands)
            m_log.lines.push_back(command.substr(0, command.find(" exec ")));
        return true;
    }

private:
    Log& m_log;
};

class CompositorHotKeysTest : public ::testing::Test
{
protected:
    CompositorHotKeysTest()
    {
        preferences.HotKeyClipboardManager = 0;
        preferences.HotKeyShortcuts = 0;
        preferences.HotKeySourceLibrary = 0;
    }
    std::unique_ptr<CompositorHotKeys> make(bool withCommands)
    {
        return std::make_unique<CompositorHotKeys>(
            hook, preferences, "/bin/Quiller",
            withCommands ? std::make_unique<RecordingCommands>(log) : nullptr,
            [this](const std::string& text) { notices.push_back(text); });
    }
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
    EXPECT_EQ(take(), (std::vector<std::string>{"install", "bindsym Control+grave",
                                                "bindsym Control+slash"}));
    // A sheet opens: the keys are the sheet's while it is on screen.
    hookSwitch.suspend();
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
    hookSwitch.refresh();
    EXPECT_EQ(take(),
              (std::vector<std::string>{"unbindsym Control+grave", "unbindsym Control+slash",
                                        "bindsym Control+slash"}));
    hookSwitch.stop();
    EXPECT_EQ(take(), (std::vector<std::string>{"unbindsym Control+slash", "remove"}));
    compositor.reset();
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(notices.empty());
}

TEST_F(CompositorHotKeysTest, AProgramEndingWithTheHookInstalledTakesItsChordsBack)
{
    auto compositor = make(true);
    ASSERT_TRUE(compositor->install());
    take();
    compositor.reset();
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
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "bindsym Control+grave exec '/bin/Quiller' --hotkey expansion\n"
                          "bindsym Control+slash exec '/bin/Quiller' --hotkey environments\n");
    EXPECT_TRUE(hookSwitch.installed());
}

TEST_F(CompositorHotKeysTest, ACompositorThatCannotBeReachedLeavesNothingToTakeBack)
{
    auto compositor = make(true);
    log.refuse = true;
    ASSERT_TRUE(compositor->install());
    EXPECT_TRUE(compositor->bound().empty());
    log.refuse = false;
    compositor->remove(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"install", "remove"}));
}

} // namespace

// SPDX-License-Identifier: MIT
// The hook host is told which chords to keep from terminals whenever the hook is installed
// and whenever the hot keys change, as the preferences say at that moment.
#include "hotkeys/ui/SystemHook.h"
#include "base/Preferences.h"
#include "hotkeys/HookSwitch.h"
#include "hotkeys/HotKeyNames.h"
#include "platform/KeyboardHookHost.h"
#include "platform/TypingTracker.h"
#include "platform/VirtualKeys.h"

#include <gtest/gtest.h>

namespace {

namespace vk = platform::vk;

class FakeHost : public platform::KeyboardHookHost
{
public:
    std::optional<std::uint32_t> install(platform::KeyboardHookProc) override { return ++m_last; }
    bool remove(std::uint32_t) override { return true; }
    void release() override {}
    platform::TypingTracker& typing() override { return m_typing; }
    void keepFromTerminals(std::vector<int> ctrlKeys, std::string userTerminals) override
    {
        kept = std::move(ctrlKeys);
        terminals = std::move(userTerminals);
    }

    std::vector<int> kept;
    std::string terminals;

private:
    platform::TypingTracker m_typing;
    std::uint32_t m_last = 0;
};

TEST(SystemHookTest, TheKeptChordsFollowThePreferences)
{
    FakeHost host;
    base::Preferences preferences;
    preferences.TerminalClasses = "myterm";
    hotkeys::ui::SystemHook hook(host);
    hook.keepFromTerminals([&] {
        return hotkeys::ui::SystemHook::TerminalChords{
            hotkeys::ctrlKeysKeptFromTerminals(preferences), preferences.TerminalClasses};
    });
    hotkeys::HookSwitch hookSwitch(&hook);

    ASSERT_TRUE(hookSwitch.start());
    EXPECT_EQ(host.kept, (std::vector<int>{vk::Oem3, vk::OemComma, vk::OemPeriod, vk::Oem2}));
    EXPECT_EQ(host.terminals, "myterm");

    // Properties switched the expansion off and added a terminal.
    preferences.HotKeyExpansion = 0;
    preferences.TerminalClasses = "myterm, oldterm:primary";
    hookSwitch.refresh();
    EXPECT_EQ(host.kept, (std::vector<int>{vk::OemComma, vk::OemPeriod, vk::Oem2}));
    EXPECT_EQ(host.terminals, "myterm, oldterm:primary");
}

} // namespace

// SPDX-License-Identifier: MIT
#include "hotkeys/HookSwitch.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class CountingBackend : public hotkeys::HookBackend
{
public:
    std::optional<hotkeys::HookHandle> install() override
    {
        const hotkeys::HookHandle handle = ++m_next;
        installed.insert(handle);
        return handle;
    }
    void remove(hotkeys::HookHandle handle) override { installed.erase(handle); }
    void release() override { ++releases; }

    std::set<hotkeys::HookHandle> installed;
    int releases = 0;

private:
    hotkeys::HookHandle m_next = 100;
};

TEST(HookSwitchTest, NestedSheetsEndWithExactlyOneHook)
{
    CountingBackend backend;
    hotkeys::HookSwitch hook(&backend);
    const auto first = hook.start();
    ASSERT_TRUE(first);
    hook.suspend(); // outer sheet
    hook.suspend(); // inner sheet on top
    EXPECT_TRUE(backend.installed.empty());
    hook.resume(); // inner closes: the outer is still open
    EXPECT_TRUE(backend.installed.empty());
    hook.resume();
    EXPECT_EQ(backend.installed.size(), 1u);
    EXPECT_NE(*hook.handle(), *first); // a new handle for every installation
    EXPECT_EQ(hook.firstHandle(), first);
}

TEST(HookSwitchTest, DisabledToolStaysUnhookedAcrossSheets)
{
    CountingBackend backend;
    hotkeys::HookSwitch hook(&backend);
    hook.start();
    hook.setEnabled(false);
    EXPECT_TRUE(backend.installed.empty());
    hook.suspend(); // a sheet opened from the tray menu while disabled
    hook.resume();
    EXPECT_TRUE(backend.installed.empty());
    hook.setEnabled(true);
    EXPECT_EQ(backend.installed.size(), 1u);
    hook.setEnabled(true);
    EXPECT_EQ(backend.installed.size(), 1u);
    hook.stop();
    EXPECT_TRUE(backend.installed.empty());
}

TEST(HookSwitchTest, OnlySwitchingOffLetsGoOfTheKeys)
{
    CountingBackend backend;
    hotkeys::HookSwitch hook(&backend);
    hook.start();
    hook.suspend(); // a sheet or an expansion: back in a moment
    hook.resume();
    EXPECT_EQ(backend.releases, 0);
    hook.setEnabled(false);
    EXPECT_TRUE(backend.installed.empty());
    EXPECT_EQ(backend.releases, 1);
    hook.setEnabled(true);
    hook.stop();
    EXPECT_EQ(backend.releases, 2);
}

} // namespace

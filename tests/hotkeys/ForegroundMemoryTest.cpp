// SPDX-License-Identifier: MIT
// The window a hot key was pressed in: remembered for its sheet, forgotten after it.
#include "hotkeys/ForegroundMemory.h"
#include "tests/support/FakeForegroundWindow.h"

#include <gtest/gtest.h>

namespace {

using WindowIds = std::vector<platform::ForegroundWindow::WindowId>;

// forSheet(true) remembers the foreground window for its scope, an inner forSheet(false) hides
// that memory for its own scope, and each scope's end restores the memory that was there before
// it.
TEST(ForegroundMemoryTest, ASheetScopeRemembersOnlyForAHotKeyAndPutsTheOuterMemoryBack)
{
    testsupport::FakeForegroundWindow foreground;
    hotkeys::ForegroundMemory memory;
    memory.setSource(&foreground);
    foreground.current = 7;
    {
        const auto outer = memory.forSheet(true);
        EXPECT_EQ(memory.remembered(), 7u);
        foreground.current = 8;
        {
            // The inner scope is not for a hot key, so it remembers nothing even though window 8
            // is now in front.
            const auto inner = memory.forSheet(false);
            EXPECT_FALSE(memory.remembered().has_value());
            EXPECT_FALSE(memory.restore());
        }
        // The outer memory of window 7 is back once the inner scope has ended.
        EXPECT_EQ(memory.remembered(), 7u);
        EXPECT_TRUE(memory.restore());
    }
    EXPECT_FALSE(memory.remembered().has_value());
    // Only one activation happened: the inner restore did nothing, and the outer restore brought 7
    // back in front of 8.
    EXPECT_EQ(foreground.activated, WindowIds{7});
}

TEST(ForegroundMemoryTest, RestoreAsksOnlyWhenAnotherWindowHasTheForeground)
{
    testsupport::FakeForegroundWindow foreground;
    hotkeys::ForegroundMemory memory;
    // Without a source, restore fails and remember stores nothing.
    EXPECT_FALSE(memory.restore()) << "no desktop";
    memory.remember();
    EXPECT_FALSE(memory.remembered().has_value());

    memory.setSource(&foreground);
    memory.remember();
    // The fake starts with no current window, so there is nothing to remember.
    EXPECT_FALSE(memory.remembered().has_value()) << "no active window";
    EXPECT_FALSE(memory.restore());

    foreground.current = 5;
    memory.remember();
    EXPECT_TRUE(memory.restore());
    // restore succeeds without activating anything when the remembered window already has the
    // foreground.
    EXPECT_TRUE(foreground.activated.empty()) << "it has the foreground already";
    foreground.current = 6;
    EXPECT_TRUE(memory.restore());
    EXPECT_EQ(foreground.activated, WindowIds{5});
    memory.forget();
    // After forget there is nothing to restore.
    EXPECT_FALSE(memory.restore());
}

} // namespace

// SPDX-License-Identifier: MIT
#include "platform/TerminalWindows.h"

#include <gtest/gtest.h>

using platform::TerminalPaste;
using platform::TerminalWindows;

namespace {

TEST(TerminalWindowsTest, KnownTerminalsAndTheUsersOwn)
{
    struct Case
    {
        const char* userList;
        const char* instance;
        const char* wmClass;
        std::optional<TerminalPaste> expected;
    };
    const auto clipboard = TerminalPaste::ClipboardCtrlShiftV;
    const auto primary = TerminalPaste::PrimaryShiftInsert;
    const Case cases[] = {
        {"", "xterm", "XTerm", primary},
        {"", "urxvt", "URxvt", primary},
        {"", "gnome-terminal-server", "Gnome-terminal", clipboard},
        {"", "xfce4-terminal", "Xfce4-terminal", clipboard},
        {"", "konsole", "konsole", clipboard},
        {"", "Alacritty", "Alacritty", clipboard},
        // Editors and browsers are no terminals, whatever their title.
        {"", "mousepad", "Mousepad", std::nullopt},
        {"", "featherpad", "FeatherPad", std::nullopt},
        {"", "", "", std::nullopt},
        // The user's list: by instance or class, case ignored, commas or spaces between.
        {"myterm", "myterm", "MyTerm", clipboard},
        {"Foo, MYTERM", "x", "myterm", clipboard},
        {"foo myterm:primary", "myterm", "MyTerm", primary},
        // The user's word on a known terminal holds.
        {"xterm", "xterm", "XTerm", clipboard},
        {"  ,, ", "mousepad", "Mousepad", std::nullopt},
        {":primary", "mousepad", "Mousepad", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.userList) + " / " + c.instance);
        EXPECT_EQ(TerminalWindows(c.userList).paste(c.instance, c.wmClass), c.expected);
    }
}

} // namespace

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

// A Wayland window has no WM_CLASS; its app id stands in both places.
TEST(TerminalWindowsTest, WaylandAppIds)
{
    struct Case
    {
        const char* userList;
        const char* appId;
        std::optional<TerminalPaste> expected;
    };
    const auto clipboard = TerminalPaste::ClipboardCtrlShiftV;
    const auto primary = TerminalPaste::PrimaryShiftInsert;
    const Case cases[] = {
        {"", "foot", clipboard},
        {"", "footclient", clipboard},
        {"", "kitty", clipboard},
        {"", "Alacritty", clipboard},
        {"", "org.wezfurlong.wezterm", clipboard},
        {"", "org.kde.konsole", clipboard},
        {"", "org.gnome.Terminal", clipboard},
        {"", "org.gnome.Console", clipboard},
        {"", "com.mitchellh.ghostty", clipboard},
        // Editors by their Wayland app ids, and a name that only starts like a terminal's.
        {"", "org.xfce.mousepad", std::nullopt},
        {"", "featherpad", std::nullopt},
        {"", "org.gnome.TextEditor", std::nullopt},
        {"", "foot.editor", std::nullopt},
        // The user's list takes app ids as it takes classes.
        {"com.example.MyTerm", "com.example.myterm", clipboard},
        {"x, com.example.myterm:primary", "com.example.MyTerm", primary},
        {"com.example.myterm", "com.example", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.userList) + " / " + c.appId);
        EXPECT_EQ(TerminalWindows(c.userList).paste(c.appId, c.appId), c.expected);
    }
}

} // namespace

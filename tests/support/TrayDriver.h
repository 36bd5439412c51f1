// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/XSession.h"

#include <string>

namespace testsupport {

// Drives Quiller through its tray icon on an XSession.
class TrayDriver
{
public:
    explicit TrayDriver(XSession& session) : m_session(session) {}

    // Waits for the icon in the tray host.
    bool waitForIcon();
    // Clicks the icon with that button, once the tray host shows it.
    bool click(int button);
    // Right-clicks the icon and waits for the menu; tries twice, since a click that lands
    // while the tray host is still embedding the icon is lost.
    bool openMenu();
    // Opens the menu and presses the item's mnemonic key.
    bool choose(const std::string& mnemonic);
    bool waitForDialog(const std::string& title);
    bool waitForDialogGone(const std::string& title);

private:
    XSession& m_session;
};

} // namespace testsupport

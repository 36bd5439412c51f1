// SPDX-License-Identifier: MIT
#include "tests/support/TrayDriver.h"

using namespace std::chrono_literals;

namespace testsupport {

bool TrayDriver::waitForIcon()
{
    return XSession::waitUntil([&] { return m_session.trayIconOf("Quiller").has_value(); }, 15s);
}

bool TrayDriver::click(int button)
{
    std::optional<WindowGeometry> box;
    XSession::waitUntil(
        [&] {
            const auto icon = m_session.trayIconOf("Quiller");
            // The icon and its geometry must both be found in the same poll. A missing geometry
            // keeps polling for up to 5 s.
            box = icon ? m_session.geometry(*icon) : std::nullopt;
            return box.has_value();
        },
        5s);
    // Clicks the centre of the icon's box. Returns false when no box was found in time.
    return box && m_session.click(box->centreX(), box->centreY(), button);
}

bool TrayDriver::openMenu()
{
    // Makes at most two attempts. Each one right-clicks and waits up to 3 s for the popup menu.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (click(3) &&
            XSession::waitUntil([&] { return m_session.findPopupMenu("Quiller").has_value(); }, 3s))
            return true;
    }
    return false;
}

bool TrayDriver::choose(const std::string& mnemonic)
{
    // The key is pressed only after the menu appeared. Returns false when the menu never opened.
    return openMenu() && m_session.key(mnemonic);
}

bool TrayDriver::waitForDialog(const std::string& title)
{
    return XSession::waitUntil([&] { return m_session.findDialog("Quiller", title).has_value(); },
                               10s);
}

bool TrayDriver::waitForDialogGone(const std::string& title)
{
    // True once no dialog with that title is found. This also holds at once for a dialog that was
    // never shown.
    return XSession::waitUntil([&] { return !m_session.findDialog("Quiller", title).has_value(); },
                               10s);
}

} // namespace testsupport

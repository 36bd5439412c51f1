// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/Process.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class WaylandSession;

// A tray on the private sway: a session bus of the session's user and swaybar at the top of
// the output, which hosts StatusNotifier items (it is the watcher and the host). Programs
// reach the bus through environment().
class WaylandTray
{
public:
    explicit WaylandTray(WaylandSession& session);
    ~WaylandTray();
    WaylandTray(const WaylandTray&) = delete;
    WaylandTray& operator=(const WaylandTray&) = delete;

    bool ready() const { return m_ready; }
    const std::string& why() const { return m_why; }
    Environment environment() const;

    // The items the watcher has registered ("busname/path").
    std::vector<std::string> items();
    // gdbus's text of one property of an item, e.g. "ToolTip"; nullopt when the call failed.
    std::optional<std::string> itemProperty(const std::string& item, const std::string& property);
    // The id of the item's menu entry with that label ("_Properties", as the menu exports it).
    std::optional<int> menuEntry(const std::string& item, const std::string& label);
    // Chooses the entry, as the host does when the user clicks it.
    bool chooseMenuEntry(const std::string& item, int id);
    // A click of the pointer at a point of the output: button 1 left, 3 right.
    bool click(int x, int y, int button);
    // Where the first icon of the tray is (the right end of the bar).
    static constexpr int kIconX = 1268;
    static constexpr int kIconY = 11;

    // gdbus call on the session bus; its output, nullopt when it failed.
    std::optional<std::string> call(const std::vector<std::string>& arguments);

private:
    WaylandSession& m_session;
    std::string m_address;
    std::unique_ptr<Process> m_bus;
    bool m_ready = false;
    std::string m_why;
};

} // namespace testsupport

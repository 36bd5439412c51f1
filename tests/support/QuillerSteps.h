// SPDX-License-Identifier: MIT
// Steps the end-to-end tests take again and again on a session: finding an application's
// window and bringing it to the front, the resolve hot key, what another application pastes.
#pragma once

#include "tests/support/XSession.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace testsupport {

// Waits for a viewable window of the class (instance or class, exact) whose title fits;
// the last one found.
std::optional<XWindow> waitForWindow(const XSession& session, const std::string& wmClass,
                                     const std::function<bool(const std::string&)>& titleFits = {},
                                     std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Activates the window until the window manager has made it the active one.
bool bringToFront(XSession& session, XWindow window,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Ctrl+back-quote (or the keysym given, the key left of 1 on other layouts) with Ctrl let go
// first, so that only the press reports the hot key; true once Quiller's log says that one
// more resolution is done.
bool pressResolveHotKey(XSession& session, const Process& quiller,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10),
                        const std::string& key = "grave");

// What another application pastes from the clipboard for that target; nullopt when it gets
// nothing.
std::optional<std::string> pastedAs(XSession& session, const std::string& target,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(10));

// What another application pastes from the primary selection (the text last selected).
std::optional<std::string> primarySelection(XSession& session);

} // namespace testsupport

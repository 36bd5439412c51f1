// SPDX-License-Identifier: MIT
// The bindings a private sway runs, as it reports them, and a chord of the test's own as a fence.
#pragma once

#include "tests/support/CountOf.h"
#include "tests/support/WaylandSession.h"

#include <chrono>
#include <memory>

namespace testsupport {

// A subscription to every binding the compositor runs (its log), with Ctrl+F12 bound to a
// command that does nothing; null when either failed.
inline std::unique_ptr<Process> watchSwayBindings(WaylandSession& sway)
{
    auto monitor = sway.launch({"swaymsg", "--socket", sway.swaySocket(), "--type", "subscribe",
                                "--monitor", "[\"binding\"]"},
                               "bindings");
    if (!monitor || !sway.command("bindsym Control+F12 exec true"))
        return nullptr;
    return monitor;
}

// Presses Ctrl+F12 and waits until the compositor reports it run: it has run everything
// pressed before it.
inline bool swayFence(WaylandSession& sway, const Process& bindings)
{
    const std::size_t before = countOf(bindings.log(), "\"symbol\": \"F12\"");
    return sway.key("ctrl+F12") &&
           WaylandSession::waitUntil(
               [&] { return countOf(bindings.log(), "\"symbol\": \"F12\"") > before; },
               std::chrono::seconds(10));
}

} // namespace testsupport

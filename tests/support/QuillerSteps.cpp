// SPDX-License-Identifier: MIT
#include "tests/support/QuillerSteps.h"

#include "tests/support/CountOf.h"
#include "tests/support/FileText.h"

namespace testsupport {

std::optional<XWindow> waitForWindow(const XSession& session, const std::string& wmClass,
                                     const std::function<bool(const std::string&)>& titleFits,
                                     std::chrono::milliseconds timeout)
{
    std::optional<XWindow> found;
    XSession::waitUntil(
        [&] {
            // Each poll scans every window of the class and keeps the last one that is viewable
            // and fits. An empty titleFits accepts any title.
            for (XWindow w : session.windowsOfClass(wmClass)) {
                if (session.viewable(w) && (!titleFits || titleFits(session.title(w))))
                    found = w;
            }
            return found.has_value();
        },
        timeout);
    return found;
}

bool bringToFront(XSession& session, XWindow window, std::chrono::milliseconds timeout)
{
    return XSession::waitUntil(
        [&] {
            // Activation is sent again on every poll until the window manager reports the window
            // active or the time runs out.
            session.activate(window);
            return session.activeWindow() == window;
        },
        timeout);
}

bool pressResolveHotKey(XSession& session, const Process& quiller,
                        std::chrono::milliseconds timeout, const std::string& key)
{
    // Counts the completed resolutions before the press, so that the wait below needs one line
    // more than were already logged.
    const std::size_t before = countOf(quiller.log(), "resolution done:");
    auto keys = session.launch(
        {"xdotool", "keydown", "ctrl", "keydown", key, "keyup", "ctrl", "keyup", key}, "xdotool");
    // Fails when xdotool cannot start or has not ended within five seconds. Its exit code is not
    // checked.
    if (!keys || !keys->waitForExit(std::chrono::seconds(5)).has_value())
        return false;
    return XSession::waitUntil([&] { return countOf(quiller.log(), "resolution done:") > before; },
                               timeout);
}

namespace {

std::optional<std::string> pasteWith(XSession& session, std::vector<std::string> argv,
                                     std::chrono::milliseconds timeout)
{
    // Numbers the logs across calls ("paste-1", "paste-2"), so each paste reads a file of its own.
    static int pastes = 0;
    const std::string log = "paste-" + std::to_string(++pastes);
    auto reader = session.launch(argv, log);
    // A failure to start, a nonzero exit or running past the timeout all count as nothing pasted.
    if (!reader || reader->waitForExit(timeout) != 0)
        return std::nullopt;
    // The pasted text is read from the session's logs/<log>.log.
    return readFile(session.file("logs/" + log + ".log"));
}

} // namespace

std::optional<std::string> pastedAs(XSession& session, const std::string& target,
                                    std::chrono::milliseconds timeout)
{
    return pasteWith(session, {"xclip", "-selection", "clipboard", "-t", target, "-o"}, timeout);
}

std::optional<std::string> primarySelection(XSession& session)
{
    return pasteWith(session, {"xclip", "-selection", "primary", "-o"}, std::chrono::seconds(10));
}

} // namespace testsupport

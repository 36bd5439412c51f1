// SPDX-License-Identifier: MIT
// A sway without a bar has no tray: the user is told so once, and once the notice is
// dismissed the editor has the keys again and the hot keys work.
#include "tests/support/CountOf.h"
#include "tests/support/WaylandSeed.h"
#include "tests/support/WaylandSession.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::countOf;
using testsupport::WaylandSession;
using testsupport::WaylandWindow;

namespace {

class WaylandNoTrayE2ETest : public testsupport::WaylandFixture<testsupport::SwayLife::Test>
{
protected:
    void setUpOnSway() override
    {
        ASSERT_NO_FATAL_FAILURE(
            testsupport::seedWaylandDataFile(sway(), {{"abc", "Alpha Beta Gamma"}}));
        testsupport::writeWaylandPreferences(sway(), "ClipboardActive=1\nClipboardMgrKeys=0\n");
    }
    std::string failureReport() override
    {
        return "Quiller's log:\n" + (quiller ? quiller->log() : std::string("(not started)"));
    }

    std::size_t logCount(const std::string& what) const { return countOf(quiller->log(), what); }

    std::unique_ptr<testsupport::Process> quiller;
};

TEST_F(WaylandNoTrayE2ETest, TheNoticeComesOnceAndThenTheEditorHasTheKeys)
{
    auto editor = sway().launchFeatherpad(sway().file("work/notes.txt"));
    ASSERT_TRUE(editor);
    const auto notes =
        sway().waitForWindow([](const WaylandWindow& w) { return w.appId == "featherpad"; });
    ASSERT_TRUE(notes);
    ASSERT_TRUE(sway().focus(*notes));
    quiller = sway().launchQuiller();
    ASSERT_TRUE(quiller);

    // The notice, in front of the editor (the newest window of that title: the splash may
    // still be there); the Enter the user presses there is its.
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("No system tray") == 1; }, 20s))
        << quiller->log();
    const auto notice = sway().waitForNewestWindow(
        [](const WaylandWindow& w) { return w.appId == "scrivlet" && w.title == "Scrivlet"; });
    ASSERT_TRUE(notice);
    ASSERT_TRUE(sway().focus(*notice));
    ASSERT_TRUE(sway().key("Return"));
    ASSERT_TRUE(sway().waitUntilGone(*notice));

    // Dismissed, it gives the keys back: the user goes on typing in the editor, where the
    // focus went back by itself.
    ASSERT_TRUE(WaylandSession::waitUntil([&] {
        const auto focused = sway().focusedWindow();
        return focused && focused->id == notes->id;
    })) << "the focus is not the editor's";
    ASSERT_TRUE(sway().type("x abc"));
    // The hot keys work after it.
    ASSERT_TRUE(sway().key("ctrl+grave"));
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("resolution done") == 1; }, 15s))
        << quiller->log();
    EXPECT_EQ(logCount("resolution done: expanded"), 1u);
    EXPECT_TRUE(WaylandSession::waitUntil(
        [&] {
            return sway().copiedText(*notes) == std::optional<std::string>("x Alpha Beta Gamma");
        },
        15s))
        << sway().copiedText(*notes).value_or("<none>");

    // Once: no second notice, however long the program runs (fenced by a sheet opened and
    // closed by its hot key, later than any timer of the start).
    const std::size_t bound = logCount("bound 8 hot key chords");
    ASSERT_TRUE(sway().key("ctrl+comma"));
    const auto sheet = sway().waitForWindow(
        [](const WaylandWindow& w) { return w.appId == "scrivlet" && w.title == "Shortcuts"; });
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sway().focus(*sheet));
    ASSERT_TRUE(sway().key("Escape"));
    ASSERT_TRUE(WaylandSession::waitUntil([&] {
        return logCount("bound 8 hot key chords") == bound + 1;
    })) << quiller->log();
    EXPECT_EQ(logCount("No system tray"), 1u);
    for (const WaylandWindow& w : sway().windows())
        EXPECT_FALSE(w.appId == "scrivlet") << w.title;
}

} // namespace

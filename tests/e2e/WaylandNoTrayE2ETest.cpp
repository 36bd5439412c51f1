// SPDX-License-Identifier: MIT
// A sway without a bar has no tray: the user is told so once, and once the notice is
// dismissed the editor has the keys again and the hot keys work.
#include "base/DataFile.h"
#include "base/Database.h"
#include "tests/support/WaylandSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>

using namespace std::chrono_literals;
using testsupport::WaylandSession;
using testsupport::WaylandWindow;

namespace {

std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class WaylandNoTrayE2ETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!session.ready())
            GTEST_SKIP() << session.why();
        const std::string data = session.workDir() + "/qxdat.dbf";
        ASSERT_TRUE(base::createDatabase(data).isOk());
        {
            auto db = base::Database::open(data);
            ASSERT_TRUE(db) << db.status().message();
            ASSERT_TRUE(
                db->execute("insert into Shortcuts values(0, 'abc', '', 'Alpha Beta Gamma')"));
        }
        session.handOver(data);
        const std::string config = session.home() + "/.config/Scrivlet";
        std::filesystem::create_directories(config);
        session.handOver(config);
        std::ofstream(config + "/Scrivlet.conf")
            << "[Prefrences]\nClipboardActive=1\nClipboardMgrKeys=0\ndatabase=" << data << "\n";
        session.handOver(config + "/Scrivlet.conf");
    }
    void TearDown() override
    {
        if (HasFailure() && session.ready()) {
            session.screenshot("/tmp/e2e-wayland-no-tray.png");
            if (quiller)
                std::cerr << "Quiller's log:\n" << quiller->log() << std::endl;
        }
    }

    std::size_t logCount(const std::string& what) const { return count(quiller->log(), what); }

    // The editor's whole text, as the clipboard gets it from the editor.
    std::optional<std::string> editorText(const WaylandWindow& editor)
    {
        if (!session.focus(editor) || !session.key("ctrl+a") || !session.key("ctrl+c"))
            return std::nullopt;
        return session.clipboardText();
    }

    WaylandSession session;
    std::unique_ptr<testsupport::Process> quiller;
};

TEST_F(WaylandNoTrayE2ETest, TheNoticeComesOnceAndThenTheEditorHasTheKeys)
{
    auto editor = session.launchFeatherpad(session.file("work/notes.txt"));
    ASSERT_TRUE(editor);
    const auto notes =
        session.waitForWindow([](const WaylandWindow& w) { return w.appId == "featherpad"; });
    ASSERT_TRUE(notes);
    ASSERT_TRUE(session.focus(*notes));
    quiller = session.launchQuiller();
    ASSERT_TRUE(quiller);

    // The notice, in front of the editor (the newest window of that title: the splash may
    // still be there); the Enter the user presses there is its.
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("No system tray") == 1; }, 20s))
        << quiller->log();
    std::optional<WaylandWindow> notice;
    ASSERT_TRUE(WaylandSession::waitUntil([&] {
        for (const WaylandWindow& w : session.windows()) {
            if (w.appId == "scrivlet" && w.title == "Scrivlet" && (!notice || w.id > notice->id))
                notice = w;
        }
        return notice.has_value();
    }));
    ASSERT_TRUE(session.focus(*notice));
    ASSERT_TRUE(session.key("Return"));
    ASSERT_TRUE(WaylandSession::waitUntil([&] {
        for (const WaylandWindow& w : session.windows()) {
            if (w.id == notice->id)
                return false;
        }
        return true;
    }));

    // Dismissed, it gives the keys back: the user goes on typing in the editor, where the
    // focus went back by itself.
    ASSERT_TRUE(WaylandSession::waitUntil([&] {
        const auto focused = session.focusedWindow();
        return focused && focused->id == notes->id;
    })) << "the focus is not the editor's";
    ASSERT_TRUE(session.type("x abc"));
    // The hot keys work after it.
    ASSERT_TRUE(session.key("ctrl+grave"));
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("resolution done") == 1; }, 15s))
        << quiller->log();
    EXPECT_EQ(logCount("resolution done: expanded"), 1u);
    EXPECT_TRUE(WaylandSession::waitUntil(
        [&] { return editorText(*notes) == std::optional<std::string>("x Alpha Beta Gamma"); },
        15s))
        << editorText(*notes).value_or("<none>");

    // Once: no second notice, however long the program runs (fenced by a sheet opened and
    // closed by its hot key, later than any timer of the start).
    const std::size_t bound = logCount("bound 8 hot key chords");
    ASSERT_TRUE(session.key("ctrl+comma"));
    const auto sheet = session.waitForWindow(
        [](const WaylandWindow& w) { return w.appId == "scrivlet" && w.title == "Shortcuts"; });
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(session.focus(*sheet));
    ASSERT_TRUE(session.key("Escape"));
    ASSERT_TRUE(WaylandSession::waitUntil([&] {
        return logCount("bound 8 hot key chords") == bound + 1;
    })) << quiller->log();
    EXPECT_EQ(logCount("No system tray"), 1u);
    for (const WaylandWindow& w : session.windows())
        EXPECT_FALSE(w.appId == "scrivlet") << w.title;
}

} // namespace

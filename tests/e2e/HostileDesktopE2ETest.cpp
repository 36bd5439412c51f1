// SPDX-License-Identifier: MIT
// The program against a hostile desktop: a link planted where it writes its record, a
// clipboard too large to keep, owners that send their content slowly or never. Quiller runs
// on a private desktop with a tray and a real editor.
#include "tests/support/CountOf.h"
#include "tests/support/DataFileSeed.h"
#include "tests/support/FileText.h"
#include "tests/support/QuillerSteps.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

using namespace std::chrono_literals;
using testsupport::Process;
using testsupport::XSession;
using testsupport::XWindow;

using testsupport::readFile;

namespace {

using testsupport::countOf;

class HostileDesktopE2ETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.ready()) << session.why();
        const std::string data = session.workDir() + "/qxdat.dbf";
        ASSERT_NO_FATAL_FAILURE(testsupport::seedDataFile(data, {{"abc", "Alpha Beta Gamma"}}));
        testsupport::writePreferencesFile(
            session.preferencesFile(), "[Prefrences]\nClipboardActive=1\ndatabase=" + data + "\n");
    }

    void TearDown() override
    {
        if (HasFailure() && quiller)
            std::cerr << "Quiller's log:\n" << quiller->log() << '\n';
    }

    void startQuiller()
    {
        quiller = session.launchQuiller();
        ASSERT_TRUE(quiller);
        ASSERT_TRUE(
            XSession::waitUntil([&] { return session.trayIconOf("Quiller").has_value(); }, 15s))
            << quiller->log();
        // The record is published (or refused) before the hot keys are live.
        ASSERT_TRUE(XSession::waitUntil(
            [&] {
                return std::filesystem::is_regular_file(session.workDir() + "/fm.tmp") ||
                       logHas("the record file was not written");
            },
            10s));
    }

    void startEditor()
    {
        file = session.file("note.txt");
        std::ofstream(file).flush();
        editor = session.launch({"mousepad", file}, "mousepad");
        ASSERT_TRUE(editor);
        const auto found =
            testsupport::waitForWindow(session, "Mousepad", [](const std::string& title) {
                return title.find("note") != std::string::npos;
            });
        ASSERT_TRUE(found);
        ASSERT_TRUE(testsupport::bringToFront(session, *found));
    }

    bool logHas(const std::string& what) const
    {
        return quiller && quiller->log().find(what) != std::string::npos;
    }

    // What another application pastes for that target; nullopt when it gets nothing.
    std::optional<std::string> pasted(const std::string& target)
    {
        return testsupport::pastedAs(session, target, 30s);
    }

    // Ctrl+back-quote, with Ctrl let go first; waits until the resolution is over.
    void pressHotKey()
    {
        ASSERT_TRUE(testsupport::pressResolveHotKey(session, *quiller, 20s)) << quiller->log();
    }

    std::unique_ptr<Process> ownClipboard(const std::vector<std::string>& argv)
    {
        auto owner = session.launch(argv, "owner-" + std::to_string(++owners));
        EXPECT_TRUE(owner);
        EXPECT_TRUE(XSession::waitUntil(
            [&] { return owner && owner->log().find("owning") != std::string::npos; }, 10s));
        return owner;
    }

    // The user copies in the owner's window: it takes the clipboard anew. A key sent while the
    // window manager is still moving the focus is lost, so it tries again.
    void copyInOwner(Process& owner)
    {
        const std::size_t before = countOf(owner.log(), "copied");
        for (int attempt = 0; attempt < 3; ++attempt) {
            // The owner logs before its window is mapped; wait for it to show.
            std::optional<XWindow> window;
            XSession::waitUntil(
                [&] {
                    for (XWindow w : session.windowsOfClass("HostileOwner")) {
                        if (session.viewable(w))
                            window = w;
                    }
                    return window.has_value();
                },
                10s);
            ASSERT_TRUE(window);
            ASSERT_TRUE(XSession::waitUntil(
                [&] { return session.activate(*window) && session.focusWindow() == window; }, 10s))
                << "focus " << session.focusWindow().value_or(0) << " active "
                << session.activeWindow().value_or(0) << " owner " << *window << " title "
                << session.title(session.focusWindow().value_or(0));
            ASSERT_TRUE(session.key("ctrl+c"));
            if (XSession::waitUntil([&] { return countOf(owner.log(), "copied") > before; }, 3s))
                return;
        }
        FAIL() << "the owner did not copy; its log:\n" << owner.log();
    }

    // The right click on the tray icon opens the menu; Escape closes it again.
    bool trayMenuOpens()
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto icon = session.trayIconOf("Quiller");
            const auto box = icon ? session.geometry(*icon) : std::nullopt;
            if (box && session.click(box->centreX(), box->centreY(), 3) &&
                XSession::waitUntil([&] { return session.findPopupMenu("Quiller").has_value(); },
                                    5s)) {
                session.key("Escape");
                return true;
            }
        }
        return false;
    }

    XSession session;
    std::unique_ptr<Process> quiller;
    std::unique_ptr<Process> editor;
    std::string file;
    int owners = 0;
};

TEST_F(HostileDesktopE2ETest, TheRecordFileIsNeverWrittenThroughALink)
{
    const std::string victim = session.file("victim.txt");
    std::ofstream(victim) << "a file of the user's that the link points to";
    std::filesystem::create_symlink(victim, session.workDir() + "/fm.tmp");

    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_TRUE(XSession::waitUntil([&] { return logHas("the record file was not written"); }, 5s))
        << quiller->log();
    EXPECT_TRUE(logHas("is a symbolic link"));
    EXPECT_EQ(readFile(victim), "a file of the user's that the link points to");
    EXPECT_TRUE(std::filesystem::is_symlink(session.workDir() + "/fm.tmp"));
    for (const auto& entry : std::filesystem::directory_iterator(session.workDir()))
        EXPECT_EQ(entry.path().filename().string().rfind("fm.tmp.", 0), std::string::npos)
            << "a temporary file was left behind: " << entry.path();
}

TEST_F(HostileDesktopE2ETest, AClipboardTooLargeToSaveIsNeverReplaced)
{
    const std::size_t size = 70'000'000;
    {
        std::ofstream(session.file("huge.txt"), std::ios::binary) << std::string(size, 'h');
    }
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor());
    auto owner = session.launch(
        {"xclip", "-quiet", "-selection", "clipboard", "-i", session.file("huge.txt")}, "xclip");
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return pasted("TARGETS").value_or("").find("UTF8_STRING") != std::string::npos; },
        10s));

    ASSERT_TRUE(session.type("abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_TRUE(logHas("resolution done: nothing expanded"));
    EXPECT_TRUE(logHas("more than 64 MiB"));
    // The user is told, at the tray icon.
    EXPECT_TRUE(logHas("tray tip: \"Scrivlet did not expand the abbreviation"));
    const auto after = pasted("UTF8_STRING");
    EXPECT_EQ(after ? after->size() : 0u, size);
}

TEST_F(HostileDesktopE2ETest, SlowAndSilentOwnersNeverFreezeTheProgram)
{
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    // One small piece every 400 ms, each in time on its own, and never an end.
    auto owner = ownClipboard({CLIPBOARD_OWNER, "trickle", "400"});

    // A copy gives up, adds nothing, and names the owner.
    ASSERT_NO_FATAL_FAILURE(copyInOwner(*owner));
    ASSERT_TRUE(XSession::waitUntil([&] { return logHas("the copy was not kept"); }, 20s));
    EXPECT_TRUE(logHas("process " + std::to_string(owner->pid()) + " clipboard_owner"));
    EXPECT_FALSE(logHas("added a copy to the history"));

    // The expansion's save gives up before anything changed.
    ASSERT_NO_FATAL_FAILURE(startEditor());
    ASSERT_TRUE(session.type("abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_TRUE(logHas("resolution done: nothing expanded"));
    EXPECT_EQ(pasted("TARGETS").value_or("").find("x-kde-passwordManagerHint"), std::string::npos)
        << "the clipboard was taken from its owner";

    // The tray answers while copies keep meeting the slow owner.
    ASSERT_NO_FATAL_FAILURE(copyInOwner(*owner));
    EXPECT_TRUE(trayMenuOpens());

    // An owner that never answers: a log-out that comes while a copy waits for it is answered
    // once the read gives up, and the read changed nothing.
    owner->stop();
    owner = ownClipboard({CLIPBOARD_OWNER, "silent"});
    const std::size_t given = countOf(quiller->log(), "gave up reading the clipboard");
    ASSERT_NO_FATAL_FAILURE(copyInOwner(*owner));
    ASSERT_TRUE(
        XSession::waitUntil([&] { return owner->log().find("asked") != std::string::npos; }, 10s));
    quiller->signal(SIGTERM);
    EXPECT_EQ(quiller->waitForExit(15s).value_or(-1), 0);
    EXPECT_GT(countOf(quiller->log(), "gave up reading the clipboard"), given);
    EXPECT_FALSE(logHas("added a copy to the history"));
}

} // namespace

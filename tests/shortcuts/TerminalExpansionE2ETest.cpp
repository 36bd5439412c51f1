// SPDX-License-Identifier: MIT
// Expansion in xterm, as programmers use it: a shell, or a job that Ctrl+C would end; and a
// paste-back from the history through the terminal's own paste.
#include "tests/shortcuts/ExpansionE2EFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace std::chrono_literals;
using testsupport::countOf;
using testsupport::kMousepad;
using testsupport::kUserText;
using testsupport::Process;
using testsupport::readFile;
using testsupport::XSession;
using testsupport::XWindow;

namespace {

// xterm, as programmers use it: a shell, or a job that Ctrl+C would end.
class TerminalExpansionE2ETest : public testsupport::ExpansionE2EFixture
{
protected:
    std::string fileOnceThere(const std::string& name)
    {
        XSession::waitUntil([&] { return std::filesystem::exists(session.file(name)); }, 8s);
        return readFile(session.file(name));
    }
};

TEST_F(TerminalExpansionE2ETest, AJobRunningInXtermSurvivesTheHotKey)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    const std::string tick = session.file("tick");
    ASSERT_NO_FATAL_FAILURE(
        startTerminal("while :; do date +%s%N > '" + tick + "'; sleep 0.05; done"));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));

    // A known word: erased and pasted into the terminal's input, which the job leaves unread.
    ASSERT_TRUE(session.type("say abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    // A word after the caret moved: nothing at all is sent.
    ASSERT_TRUE(session.type("abc"));
    session.key("Left");
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(knownWords(), 1u);
    EXPECT_EQ(countOf(quiller->log(), "not known for certain: nothing sent"), 1u);

    // The job still runs: it writes again after both hot keys.
    const std::string before = readFile(tick);
    EXPECT_TRUE(XSession::waitUntil([&] { return readFile(tick) != before; }, 5s));
    EXPECT_TRUE(terminal->running());
    EXPECT_EQ(session.clipboardText(), kUserText);
}

TEST_F(TerminalExpansionE2ETest, AShellGetsTheTextThroughXtermsPasteAndRunsNothingOfIt)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startShell());
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));
    // What the user had selected last, which xterm's paste takes.
    auto selection =
        session.launch({"sh", "-c", "printf 'user selection' | xclip -quiet -i"}, "xclip-primary");
    ASSERT_TRUE(selection);

    ASSERT_TRUE(session.type("echo say abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    ASSERT_TRUE(session.type(" and UNI"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    ASSERT_TRUE(session.type(" > words.txt\n"));
    EXPECT_EQ(fileOnceThere("words.txt"),
              "say Alpha Beta Gamma and \u00e9 \u00df \u65e5\u672c\u8a9e\n");

    // A text of two lines arrives as one paste: its line break runs nothing. Ctrl+U takes
    // the whole paste back, and the next command is the fence.
    ASSERT_TRUE(session.type("touch ran; : ml"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    session.key("ctrl+u");
    ASSERT_TRUE(session.type("touch fence\n"));
    EXPECT_TRUE(
        XSession::waitUntil([&] { return std::filesystem::exists(session.file("fence")); }, 10s));
    EXPECT_FALSE(std::filesystem::exists(session.file("ran")));
    EXPECT_EQ(knownWords(), 3u);

    // Both selections are as the user left them.
    EXPECT_EQ(session.clipboardText(), kUserText);
    auto primary = session.launch({"xclip", "-o"}, "primary-out");
    ASSERT_TRUE(primary && primary->waitForExit(10s) == 0);
    EXPECT_EQ(readFile(session.file("logs/primary-out.log")), "user selection");
}

// The hot keys are ours: the program reading the terminal gets the expansion, never the
// chords themselves (xterm makes Ctrl+back-quote a NUL and Ctrl+comma a comma). cat reads
// lines as they come, vim reads every key and leaves insert mode on a NUL.
TEST_F(TerminalExpansionE2ETest, ProgramsInXtermNeverGetTheHotKeysThemselves)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    const std::string typed = session.file("typed.txt");
    ASSERT_NO_FATAL_FAILURE(startTerminal("cat > '" + typed + "'"));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));

    ASSERT_TRUE(session.type("x abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    ASSERT_TRUE(session.type(" end\n"));
    // Ctrl+comma opens the shortcuts, and Escape gives the terminal back.
    session.key("ctrl+comma");
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return session.findDialog("Quiller", "Shortcuts").has_value(); }, 10s))
        << quiller->log();
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return session.focusWindow() == session.findDialog("Quiller", "Shortcuts"); }, 5s));
    session.key("Escape");
    ASSERT_TRUE(XSession::waitUntil([&] { return session.activeWindow() == window; }, 5s));
    ASSERT_TRUE(session.type("after\n"));
    session.key("ctrl+d");
    ASSERT_TRUE(terminal->waitForExit(10s).has_value());
    EXPECT_EQ(readFile(typed), "x Alpha Beta Gamma end\nafter\n");

    const std::string edited = session.file("edited.txt");
    const std::string ready = session.file("vim-ready");
    ASSERT_NO_FATAL_FAILURE(startTerminal("exec vim --clean -c \"call writefile([], '" + ready +
                                          "')\" '" + edited + "'"));
    ASSERT_TRUE(XSession::waitUntil([&] { return std::filesystem::exists(ready); }, 10s));
    ASSERT_TRUE(session.type("ix abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    ASSERT_TRUE(session.type(" end"));
    session.key("Escape");
    ASSERT_TRUE(session.type(":wq\n"));
    ASSERT_TRUE(terminal->waitForExit(10s).has_value());
    EXPECT_EQ(readFile(edited), "x Alpha Beta Gamma end\n");
    EXPECT_EQ(knownWords(), 2u);
    EXPECT_EQ(session.clipboardText(), kUserText);
}

TEST_F(TerminalExpansionE2ETest, AWordTypedIntoAnotherWindowIsNeverErasedInTheTerminal)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startShell());
    const XWindow shell = window;
    ASSERT_TRUE(session.type("echo kept"));
    ASSERT_NO_FATAL_FAILURE(startEditor(kMousepad));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));

    // "abc" typed in the editor, the hot key pressed in the terminal behind "echo kept": the
    // terminal's word is not known, and three BackSpaces would eat "ept".
    ASSERT_TRUE(session.type("abc"));
    window = shell;
    ASSERT_TRUE(focusEditor());
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(countOf(quiller->log(), "not known for certain: nothing sent"), 1u);
    ASSERT_TRUE(session.type(" > kept.txt\n"));
    EXPECT_EQ(fileOnceThere("kept.txt"), "kept\n");
    EXPECT_EQ(knownWords(), 0u);
}

TEST_F(TerminalExpansionE2ETest, APasteBackFromTheHistoryGoesInThroughXtermsPaste)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    {
        auto db = base::Database::open(session.workDir() + "/qxdat.dbf");
        ASSERT_TRUE(db) << db.status().message();
        ASSERT_TRUE(db->execute("insert into Clipboard(c_id, c_text) values(0, ?)",
                                {std::string("echo from the history > history.txt")}));
    }
    std::ofstream(session.preferencesFile(), std::ios::app) << "LoadClipboardOnStartup=1\n";
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startShell());
    auto selection =
        session.launch({"sh", "-c", "printf 'user selection' | xclip -quiet -i"}, "xclip-primary");
    ASSERT_TRUE(selection);

    std::optional<XWindow> sheet;
    for (int attempt = 0; attempt < 3 && !sheet; ++attempt) {
        session.key("ctrl+shift");
        XSession::waitUntil(
            [&] { return (sheet = session.findDialog("Quiller", "Clipboard")).has_value(); }, 3s);
    }
    ASSERT_TRUE(sheet) << quiller->log();
    ASSERT_TRUE(XSession::waitUntil([&] { return session.focusWindow() == sheet; }, 3s));
    session.key("Home");
    session.key("Return");
    ASSERT_TRUE(XSession::waitUntil([&] { return session.activeWindow() == window; }, 5s));
    // Had Ctrl+V been sent, the shell would have taken it as "insert the next key literally"
    // and the command would never have come.
    ASSERT_TRUE(XSession::waitUntil(
        [&] {
            return countOf(quiller->log(), "pasted into a terminal through its selection") == 1;
        },
        5s))
        << quiller->log();
    ASSERT_TRUE(session.type("\n"));
    EXPECT_EQ(fileOnceThere("history.txt"), "from the history\n");
    auto primary = session.launch({"xclip", "-o"}, "primary-out");
    ASSERT_TRUE(primary && primary->waitForExit(10s) == 0);
    EXPECT_EQ(readFile(session.file("logs/primary-out.log")), "user selection");
}

} // namespace
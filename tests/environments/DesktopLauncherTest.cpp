// SPDX-License-Identifier: MIT
// The desktop launcher against the real xdg tools, with stand-in handlers registered in a
// private HOME. xdg-open only consults the associations when a display is named; the
// stand-ins need none, so a name is enough and no X server is started.
#include "platform/DesktopLauncher.h"
#include "platform/DesktopEntry.h"
#include "platform/WatchedStart.h"
#include "tests/support/LaunchRecord.h"
#include "tests/support/StandInHandlers.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QTest>

#include <filesystem>
#include <fstream>

namespace {

using testsupport::RecordedLaunch;
namespace fs = std::filesystem;

class DesktopLauncherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string home = m_dir.file("home");
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        // Only the stand-ins exist: the machine's own applications stay out of sight.
        setenv("XDG_DATA_DIRS", m_dir.file("no system data").c_str(), 1);
        // The system config search path also names a folder that does not exist, so no
        // machine-wide associations or defaults reach the tests.
        setenv("XDG_CONFIG_DIRS", m_dir.file("no system config").c_str(), 1);
        // The display name is arbitrary: nothing listens on it, and no test here needs anything
        // to.
        setenv("DISPLAY", ":4711", 1);
        // With no desktop named, xdg-open takes its generic path, which reads the associations
        // under the private HOME rather than handing the file to a desktop's own opener.
        unsetenv("XDG_CURRENT_DESKTOP");
        unsetenv("DESKTOP_SESSION");
        setenv("SCRIVLET_RECORD", m_record.c_str(), 1);
        // No browser to fall back on: what has no association cannot be opened.
        setenv("BROWSER", m_dir.file("no browser").c_str(), 1);
        // Failures that arrive after a start has already returned are collected here as (path,
        // reason) pairs in arrival order; the tests clear and wait on this vector.
        launcher.setFailureReport([this](const std::string& path, const std::string& reason) {
            m_failures.push_back({path, reason});
        });
        // The folder's name holds a space, which the %U case later sees percent-encoded as
        // "my%20work".
        fs::create_directories(m_work);
        std::ofstream(m_work + "/list.c") << "int main(void) { return 0; }\n";
    }

    // m_dir is declared first because members are initialised in declaration order, and m_record,
    // m_work and m_handlers all build their paths from it.
    testsupport::TempDir m_dir;
    std::string m_record = m_dir.file("record.txt");
    std::string m_work = m_dir.file("my work");
    std::string m_script = testsupport::recordLaunchScript();
    testsupport::StandInHandlers m_handlers{m_dir.file("home/.config"),
                                            m_dir.file("home/.local/share")};
    platform::DesktopLauncher launcher;
    std::vector<std::pair<std::string, std::string>> m_failures;
};

// An argument with spaces and quotes and an empty argument must both reach the program as single
// arguments, and the program must start in the given folder.
TEST_F(DesktopLauncherTest, AProgramStartsInItsFolderWithEachArgumentWhole)
{
    ASSERT_TRUE(launcher.startProgram(m_script, {"file.txt and 'more'", ""}, m_work).started);
    const auto launches = testsupport::waitForLaunches(m_record, 1);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0], (RecordedLaunch{m_work, {"file.txt and 'more'", ""}}));
}

TEST_F(DesktopLauncherTest, WhatCannotStartIsReportedWithAReason)
{
    // Errors caught before anything starts come back at once in the outcome, with started false
    // and a reason, rather than through the later failure report.
    const auto missing = launcher.startProgram(m_dir.file("no such program"), {}, m_work);
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.reason.empty());
    const auto noFolder = launcher.startProgram(m_script, {}, m_dir.file("no such folder"));
    EXPECT_FALSE(noFolder.started);
    EXPECT_NE(noFolder.reason.find("does not exist"), std::string::npos);
    // Missing documents and folders are refused at once as well, without a call to xdg-open.
    EXPECT_FALSE(launcher.openDocument(m_work + "/gone.c", m_work).started);
    EXPECT_FALSE(launcher.openFolder(m_dir.file("gone")).started);
}

TEST_F(DesktopLauncherTest, ADocumentOpensWithTheApplicationAssociatedWithItsType)
{
    // %f becomes the plain local path, so the viewer gets m_work + "/list.c" unchanged.
    m_handlers.add("c-viewer", m_script + " --viewer %f", {"text/x-c", "text/x-csrc"});
    ASSERT_TRUE(launcher.openDocument(m_work + "/list.c", m_work).started);
    const auto launches = testsupport::waitForLaunches(m_record, 1);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0], (RecordedLaunch{m_work, {"--viewer", m_work + "/list.c"}}));
}

TEST_F(DesktopLauncherTest, TheTextEditorIsThePlainTextApplicationWhateverTheType)
{
    // Before anything handles text/plain, the editor cannot be found, even though list.c itself
    // has no handler yet either.
    EXPECT_FALSE(launcher.openInTextEditor(m_work + "/list.c", m_work).started)
        << "no editor is set up yet";
    m_handlers.add("c-viewer", m_script + " --viewer %f", {"text/x-c", "text/x-csrc"});
    m_handlers.add("plain-editor", "\"" + m_script + "\" --editor %U", {"text/plain"});
    ASSERT_TRUE(launcher.openInTextEditor(m_work + "/list.c", m_work).started);
    const auto launches = testsupport::waitForLaunches(m_record, 1);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0],
              (RecordedLaunch{
                  m_work, {"--editor", "file://" + m_dir.path().string() + "/my%20work/list.c"}}));
}

TEST_F(DesktopLauncherTest, AFolderOpensInTheFileManager)
{
    m_handlers.add("file-manager", m_script + " --files %U", {"inode/directory"});
    ASSERT_TRUE(launcher.openFolder(m_work).started);
    const auto launches = testsupport::waitForLaunches(m_record, 1);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].arguments.at(0), "--files");
}

// With no handler registered, both calls still start: xdg-open runs in the background and its
// failure is reported later.
TEST_F(DesktopLauncherTest, WhatTheDesktopCannotOpenIsReportedLaterWithTheFileAndTheReason)
{
    struct Case
    {
        const char* what;
        std::function<platform::LaunchOutcome()> open;
        std::string path;
    };
    const Case cases[] = {
        {"document", [&] { return launcher.openDocument(m_work + "/list.c", m_work); },
         m_work + "/list.c"},
        {"folder", [&] { return launcher.openFolder(m_work); }, m_work},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that one case's report cannot satisfy the next case's wait.
        m_failures.clear();
        // Started without waiting for the outcome: the failure arrives on the event loop.
        ASSERT_TRUE(c.open().started) << c.what;
        // No report may exist yet, because the failure can only be delivered once the event loop
        // runs.
        EXPECT_TRUE(m_failures.empty()) << c.what;
        // qWaitFor keeps the event loop running for up to 10000 ms until the report arrives.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_failures.empty(); }, 10000)) << c.what;
        ASSERT_EQ(m_failures.size(), 1u) << c.what;
        EXPECT_EQ(m_failures[0].first, c.path) << c.what;
        // The reason is xdg-open's message without its "xdg-open: " prefix, as the WatchedStart
        // cases below show.
        EXPECT_NE(m_failures[0].second.find("no method available for opening"), std::string::npos)
            << c.what << ": " << m_failures[0].second;
    }
}

TEST_F(DesktopLauncherTest, ADocumentThatOpensIsNotReported)
{
    m_handlers.add("c-viewer", m_script + " --viewer %f", {"text/x-c", "text/x-csrc"});
    m_handlers.add("file-manager", m_script + " --files %U", {"inode/directory"});
    ASSERT_TRUE(launcher.openDocument(m_work + "/list.c", m_work).started);
    ASSERT_TRUE(launcher.openFolder(m_work).started);
    ASSERT_EQ(testsupport::waitForLaunches(m_record, 2).size(), 2u);
    // A document that cannot be opened, started after the two have run, is the fence: once
    // its failure is in, theirs would have been too.
    std::ofstream(m_dir.file("odd.qqq")) << "?";
    // The .qqq file has no known association, so it fails later; the other two launches, already
    // recorded, must add no reports of their own.
    ASSERT_TRUE(launcher.openDocument(m_dir.file("odd.qqq"), m_work).started);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_failures.empty(); }, 10000));
    ASSERT_EQ(m_failures.size(), 1u);
    EXPECT_EQ(m_failures[0].first, m_dir.file("odd.qqq"));
}

// failureReason takes the last non-blank line of the error output, dropping a leading "xdg-open: "
// but keeping other text before a colon. With no usable output, it falls back on the exit status:
// 3 means no application, 2 means missing, 137 is 128 + 9 and so names signal 9, and any other
// status is quoted as is.
TEST(WatchedStart, TheReasonIsTheOpenersLastLineOrItsStatus)
{
    struct Case
    {
        std::string errorOutput;
        int exitCode;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"xdg-open: no method available for opening '/a b'\n", 3,
         "no method available for opening '/a b'"},
        {"warning: something\nxdg-open: file '/x' does not exist\n\n", 2,
         "file '/x' does not exist"},
        {"plain words: with a colon later\n", 4, "plain words: with a colon later"},
        {"", 3, "no application is set to open it"},
        {"  \n", 2, "it does not exist"},
        {"", 137, "the opener was stopped by signal 9"},
        {"", 7, "the opener ended with status 7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::WatchedStart::failureReason(c.errorOutput, c.exitCode), c.reason)
            << c.errorOutput;
}

// Field codes are expanded as follows: %f and %F become the path, while %u and %U become a file
// URL with %20 for the space. Quoted words are unquoted, with \" kept as a quote, and %i, %c and
// %k are dropped. %% becomes %, and an Exec with no field code gets the path appended. Only the
// [Desktop Entry] group's Exec counts, not the action's "Exec=other".
TEST(DesktopEntry, ExecLinesAreSplitAndTheirFieldCodesReplaced)
{
    struct Case
    {
        const char* exec;
        QStringList command;
    };
    const QString file = QStringLiteral("/src/my list.c");
    const QString url = QStringLiteral("file:///src/my%20list.c");
    const std::vector<Case> cases{
        {"editor %f", {"editor", file}},
        {"editor %U --new", {"editor", url, "--new"}},
        {"\"/opt/my editor/bin\" --title \"a \\\"b\\\"\" %F",
         {"/opt/my editor/bin", "--title", "a \"b\"", file}},
        {"editor --icon %i %c %k", {"editor", "--icon", file}},
        {"editor --pct 100%% --file=%f", {"editor", "--pct", "100%", "--file=" + file}},
        {"editor", {"editor", file}},
    };
    for (const Case& c : cases) {
        const auto entry = platform::DesktopEntry::fromText(
            QStringLiteral("[Desktop Entry]\nName=x\nExec=%1\n[Desktop Action new]\nExec=other\n")
                .arg(QString::fromUtf8(c.exec)));
        ASSERT_TRUE(entry.has_value()) << c.exec;
        EXPECT_EQ(entry->commandFor(file), c.command) << c.exec;
    }
    // Text with no [Desktop Entry] group yields no entry.
    EXPECT_FALSE(platform::DesktopEntry::fromText(QStringLiteral("[Other]\nExec=x\n")));
    const auto inTerminal = platform::DesktopEntry::fromText(
        QStringLiteral("[Desktop Entry]\nTerminal=true\nExec=vi %f\n"));
    ASSERT_TRUE(inTerminal);
    EXPECT_TRUE(inTerminal->runsInTerminal());
    // Terminal is false when the key is absent.
    EXPECT_FALSE(platform::DesktopEntry::fromText(QStringLiteral("[Desktop Entry]\nExec=vi\n"))
                     ->runsInTerminal());
    // An empty Exec yields no entry.
    EXPECT_FALSE(platform::DesktopEntry::fromText(QStringLiteral("[Desktop Entry]\nExec=\n")));
}

} // namespace

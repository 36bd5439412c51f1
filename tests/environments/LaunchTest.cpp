// SPDX-License-Identifier: MIT
#include "environments/Launch.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using environments::Application;
using testsupport::RecordingLauncher;
using Kind = RecordingLauncher::Kind;
namespace fs = std::filesystem;

// Builds real files under a temporary directory, so launchApplications can tell programs from
// documents by what is on disk, while the recording launcher only notes requests and starts
// nothing.
class LaunchTest : public ::testing::Test
{
protected:
    // Creates the parent folders and a one-line script, then gives the owner either full rights or
    // read and write only; the execute bit is what separates a program from a document.
    std::string makeFile(const std::string& relative, bool executable)
    {
        const fs::path path = m_dir.path() / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, executable ? fs::perms::owner_all
                                         : (fs::perms::owner_read | fs::perms::owner_write));
        return path.string();
    }

    testsupport::TempDir m_dir;
    RecordingLauncher launcher;
};

TEST(ApplicationCheck, MessagesComeInTheirOrder)
{
    struct Case
    {
        Application application;
        std::string message; // empty: accepted
    };
    // "/opt/" is 5 bytes, so 4091 more make exactly 4096, the largest accepted path.
    const std::string longestPath = "/opt/" + std::string(4091, 'p'); // 4096 bytes
    std::string accentedPath = "/opt/";
    // 5 + 2046 = 2051 characters but 5 + 2046 × 2 = 4097 bytes, so the path limit counts bytes,
    // unlike the name limits, which count characters.
    for (int i = 0; i < 2046; ++i)
        accentedPath += "\xc3\xa9"; // 2051 characters, 4097 bytes
    // The second case has an over-long name and command line but no path, and still gets the path
    // message, so the path is checked before the lengths.
    const std::vector<Case> cases{
        {{"", "", ""}, "Please type in application's path."},
        {{std::string(30, 'n'), std::string(80, 'c'), ""}, "Please type in application's path."},
        {{"", "", "notepad.exe"}, "Invalid path"},
        {{"", "", "/edit"}, "Invalid path"},
        {{"", "", "edit/"}, ""},
        {{"", "", "/opt/tools/edit"}, ""},
        {{"", "", "tools/edit"}, ""},
        {{"", "", longestPath}, ""},
        {{"", "", longestPath + "p"}, "The path holds at most 4096 bytes."},
        {{"", "", accentedPath}, "The path holds at most 4096 bytes."},
        {{"", std::string(61, 'c'), "/bin/x"}, "The command line holds at most 60 characters."},
        {{std::string(21, 'n'), "", "/bin/x"}, "The application name holds at most 20 characters."},
    };
    for (const Case& c : cases) {
        const base::Status status = environments::checkApplication(c.application);
        if (c.message.empty()) {
            EXPECT_TRUE(status.isOk()) << c.application.path << ": " << status.message();
        } else {
            EXPECT_FALSE(status.isOk()) << c.application.path;
            // Only a prefix is compared, so a message may carry more after it.
            EXPECT_EQ(status.message().substr(0, c.message.size()), c.message);
        }
    }
}

// The command line reaches the program as one argument with its quotes intact, and the working
// folder is the program's own folder, even when it contains a space.
TEST_F(LaunchTest, AProgramGetsItsWholeCommandLineAsOneArgumentInItsFolder)
{
    const std::string tool = makeFile("tools/edit", true);
    const std::string shell = makeFile("bin dir/run me", true);
    environments::launchApplications(
        launcher, {{"editor", "file.txt and 'more' \"quoted\"", tool}, {"shell", "", shell}},
        [](const Application& a, const platform::LaunchOutcome& o) {
            ADD_FAILURE() << a.path << ": " << o.reason;
        });
    ASSERT_EQ(launcher.requests.size(), 2u);
    EXPECT_EQ(launcher.requests[0],
              (RecordingLauncher::Request{Kind::Program,
                                          tool,
                                          {"file.txt and 'more' \"quoted\""},
                                          (m_dir.path() / "tools").string()}));
    EXPECT_EQ(launcher.requests[1],
              (RecordingLauncher::Request{
                  Kind::Program, shell, {}, (m_dir.path() / "bin dir").string()}));
}

TEST_F(LaunchTest, AnythingButAnExecutableFileIsOpenedWithItsApplication)
{
    const std::string document = makeFile("docs/notes.txt", false);
    const std::string folder = (m_dir.path() / "docs").string();
    // A file without the execute bit and a folder are both opened as documents; the document's
    // command line is dropped, and a folder's working folder is its parent.
    environments::launchApplications(launcher, {{"", "ignored", document}, {"", "", folder}}, {});
    ASSERT_EQ(launcher.requests.size(), 2u);
    EXPECT_EQ(launcher.requests[0],
              (RecordingLauncher::Request{Kind::Document, document, {}, folder}));
    EXPECT_EQ(launcher.requests[1],
              (RecordingLauncher::Request{Kind::Document, folder, {}, m_dir.path().string()}));
}

TEST_F(LaunchTest, AFailureIsReportedAndTheNextApplicationStillStarts)
{
    // Three applications: one absent, one the launcher refuses, and one that works, checking that
    // the order of reports and requests is kept.
    const std::string missing = (m_dir.path() / "gone/program").string();
    const std::string refused = makeFile("refused", true);
    const std::string good = makeFile("good", true);
    launcher.failing = {refused};
    std::vector<std::pair<std::string, std::string>> failures;
    environments::launchApplications(launcher,
                                     {{"", "", missing}, {"", "", refused}, {"", "a", good}},
                                     [&](const Application& a, const platform::LaunchOutcome& o) {
                                         failures.emplace_back(a.path, o.reason);
                                     });
    EXPECT_EQ(failures, (std::vector<std::pair<std::string, std::string>>{
                            {missing, "it does not exist"}, {refused, "refused by the test"}}));
    // The absent file is reported by launchApplications itself, while the refused one does reach
    // the launcher and fails there.
    ASSERT_EQ(launcher.requests.size(), 2u) << "a missing file is never handed to the desktop";
    EXPECT_EQ(launcher.requests[0].path, refused);
    EXPECT_EQ(launcher.requests[1].path, good);
    EXPECT_EQ(launcher.requests[1].arguments, std::vector<std::string>{"a"});
    // The message wraps the path and reason as "Cannot start PATH: REASON.".
    EXPECT_EQ(environments::launchFailureMessage(missing, "it does not exist"),
              "Cannot start " + missing + ": it does not exist.");
}

TEST_F(LaunchTest, AnEnvironmentWithoutApplicationsStartsNothing)
{
    environments::launchApplications(launcher, {}, {});
    EXPECT_TRUE(launcher.requests.empty());
}

} // namespace

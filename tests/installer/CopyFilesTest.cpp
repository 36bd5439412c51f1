// SPDX-License-Identifier: MIT
#include "installer/CopyFiles.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>

using installer::CopyHost;
using installer::CopyOutcome;
using installer::PackageEntry;
using testsupport::readFile;

namespace {

// Records what copying shows and answers the overwrite questions from a queue.
class RecordingHost : public CopyHost
{
public:
    void beginProgress(std::uint32_t fileCount) override
    {
        events.push_back("begin " + std::to_string(fileCount));
    }
    void endProgress() override { events.push_back("end"); }
    void setText(const std::string& text) override { events.push_back(text); }
    // Steps are numbered from 1 so the event list shows their order relative to the text updates.
    void step() override { events.push_back("step " + std::to_string(++steps)); }
    void pause() override { ++pauses; }
    // Answers are taken from the front of the queue in order. Once the queue is empty the host
    // returns NotAsked, so tests that queue nothing still run through.
    Overwrite askOverwrite(const std::string& question) override
    {
        questions.push_back(question);
        if (answers.empty())
            return Overwrite::NotAsked;
        const Overwrite answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void report(const std::string& message) override { reports.push_back(message); }

    std::vector<std::string> events;
    std::vector<std::string> questions;
    std::vector<std::string> reports;
    std::deque<Overwrite> answers;
    int steps = 0;
    int pauses = 0;
};

// A package in memory: its files back to back from offset 0.
struct MemoryPackage
{
    std::string bytes;
    std::vector<PackageEntry> entries;
    // Each file's offset is the package size before it is added. For the fixture: licence at 0 (9
    // bytes), Quiller at 9 (7 bytes), notes.txt at 16 (9 bytes), libqxhook.so at 25.
    void add(const std::string& name, std::uint32_t destination, const std::string& content)
    {
        entries.push_back({name, destination, static_cast<std::uint32_t>(bytes.size()),
                           static_cast<std::uint32_t>(content.size())});
        bytes += content;
    }
};

class CopyFilesTest : public ::testing::Test
{
protected:
    CopyFilesTest()
    {
        places.applicationFolder = dir.file("apps/Scrivlet");
        places.dataFolder = dir.file("data");
        package.add("license.txt", 0, "Licence\r\n");
        package.add("Quiller", 0,
                    std::string("\x7f"
                                "ELF\0\1\2",
                                7));
        package.add("notes.txt", 1, "data file");
        package.add("libqxhook.so", 2, "library");
    }

    // yesToAll is passed in, and copyFiles can set it, as the YesToAll test reads it afterwards.
    CopyOutcome copy()
    {
        return installer::copyFiles(installer::MemorySource(package.bytes), package.entries, places,
                                    yesToAll, host);
    }

    // Places a file in the application folder before copying, creating the folder first, so that
    // an overwrite question is triggered.
    void putExisting(const std::string& name, const std::string& content)
    {
        std::filesystem::create_directories(places.applicationFolder);
        std::ofstream(places.applicationFolder + "/" + name, std::ios::binary) << content;
    }

    testsupport::TempDir dir;
    installer::InstallPlaces places;
    MemoryPackage package;
    RecordingHost host;
    bool yesToAll = false;
};

// Destination 0 and destination 2 both land in the application folder, while 1 lands in the data
// folder. For each file the order is step first, then "Installing: name", and pause runs once per
// file.
TEST_F(CopyFilesTest, WritesEveryFileToItsDestinationWithProgress)
{
    ASSERT_EQ(copy(), CopyOutcome::Completed);
    EXPECT_EQ(readFile(dir.file("apps/Scrivlet/license.txt")), "Licence\r\n");
    EXPECT_EQ(readFile(dir.file("apps/Scrivlet/Quiller")), std::string("\x7f"
                                                                       "ELF\0\1\2",
                                                                       7));
    EXPECT_EQ(readFile(dir.file("data/notes.txt")), "data file");
    EXPECT_EQ(readFile(dir.file("apps/Scrivlet/libqxhook.so")), "library");
    EXPECT_EQ(host.events,
              (std::vector<std::string>{"begin 4", "Preparing to copy files", "step 1",
                                        "Installing: license.txt", "step 2", "Installing: Quiller",
                                        "step 3", "Installing: notes.txt", "step 4",
                                        "Installing: libqxhook.so", "end"}));
    EXPECT_EQ(host.pauses, 4);
    EXPECT_TRUE(host.questions.empty());
    struct stat info
    {
    };
    ASSERT_EQ(::stat(dir.file("apps/Scrivlet/Quiller").c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXUSR) << "a program is executable";
    ASSERT_EQ(::stat(dir.file("data/notes.txt").c_str(), &info), 0);
    EXPECT_FALSE(info.st_mode & S_IXUSR);
}

// No keeps the old content and copying goes on with the next record.
TEST_F(CopyFilesTest, NoLeavesTheExistingFileAsItWas)
{
    putExisting("Quiller", "old program");
    host.answers = {CopyHost::Overwrite::No};
    ASSERT_EQ(copy(), CopyOutcome::Completed);
    EXPECT_EQ(host.questions,
              (std::vector<std::string>{"The file Quiller already exists, overwrite?"}));
    EXPECT_EQ(readFile(dir.file("apps/Scrivlet/Quiller")), "old program");
    EXPECT_EQ(readFile(dir.file("apps/Scrivlet/libqxhook.so")), "library") << "the next record";
}

// Yes covers a single file, so the second existing file is asked about again and yesToAll stays
// false. The new, shorter licence must replace the longer old one with no old bytes left over.
TEST_F(CopyFilesTest, YesReplacesAndAsksAgainForTheNext)
{
    putExisting("license.txt", "old licence, longer than the new one");
    putExisting("Quiller", "old");
    host.answers = {CopyHost::Overwrite::Yes, CopyHost::Overwrite::No};
    ASSERT_EQ(copy(), CopyOutcome::Completed);
    EXPECT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(readFile(dir.file("apps/Scrivlet/license.txt")), "Licence\r\n");
    EXPECT_EQ(readFile(dir.file("apps/Scrivlet/Quiller")), "old");
    EXPECT_FALSE(yesToAll);
}

// YesToAll is asked at the first existing file only. Every later existing file is replaced without
// a question.
TEST_F(CopyFilesTest, YesToAllAsksOnceAndReplacesEveryLaterFile)
{
    putExisting("license.txt", "old");
    putExisting("Quiller", "old");
    putExisting("libqxhook.so", "old");
    host.answers = {CopyHost::Overwrite::YesToAll};
    ASSERT_EQ(copy(), CopyOutcome::Completed);
    EXPECT_EQ(host.questions.size(), 1u);
    EXPECT_TRUE(yesToAll);
    EXPECT_EQ(readFile(dir.file("apps/Scrivlet/Quiller")), std::string("\x7f"
                                                                       "ELF\0\1\2",
                                                                       7));
    EXPECT_EQ(readFile(dir.file("apps/Scrivlet/libqxhook.so")), "library");
}

// With a link in the way, the link itself is replaced by a regular file. The file it points to is
// left untouched.
TEST_F(CopyFilesTest, ALinkInTheWayIsReplacedNotFollowed)
{
    std::ofstream(dir.file("outside.txt")) << "outside";
    std::filesystem::create_directories(places.applicationFolder);
    std::filesystem::create_symlink(dir.file("outside.txt"), dir.file("apps/Scrivlet/Quiller"));
    host.answers = {CopyHost::Overwrite::Yes};
    ASSERT_EQ(copy(), CopyOutcome::Completed);
    EXPECT_EQ(readFile(dir.file("outside.txt")), "outside");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("apps/Scrivlet/Quiller")));
}

// Destination 7 is reported and the file is written nowhere under the temp dir. The copy as a
// whole still completes.
TEST_F(CopyFilesTest, UnknownDestinationIsSkippedWithAMessage)
{
    package.add("stray.txt", 7, "stray");
    ASSERT_EQ(copy(), CopyOutcome::Completed);
    EXPECT_EQ(host.reports,
              (std::vector<std::string>{
                  "The file stray.txt has an unknown destination (7) and was not installed."}));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename(), "stray.txt") << entry.path();
}

// A non-empty folder stands where Quiller goes, so deleting it fails. The copy stops with a
// "Cannot delete the file <path>: " message followed by the reason, and the progress is ended
// before the report. Records after the failed one are not written.
TEST_F(CopyFilesTest, AFileThatCannotBeCreatedStopsTheCopy)
{
    // A folder where the program should go cannot be deleted.
    std::filesystem::create_directories(places.applicationFolder + "/Quiller/inside");
    host.answers = {CopyHost::Overwrite::Yes};
    ASSERT_EQ(copy(), CopyOutcome::Stopped);
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_NE(
        host.reports[0].find("Cannot delete the file " + places.applicationFolder + "/Quiller: "),
        std::string::npos)
        << host.reports[0];
    EXPECT_EQ(host.events.back(), "end") << "the progress window goes before the message";
    EXPECT_FALSE(std::filesystem::exists(dir.file("apps/Scrivlet/libqxhook.so")))
        << "nothing after the failed record";
}

// The parent of the application folder is a regular file, so the very first file, the licence,
// fails to be created and stops the copy.
TEST_F(CopyFilesTest, AnUnwritableFolderIsReportedByTheFirstFile)
{
    places.applicationFolder = dir.file("plain.txt") + "/Scrivlet";
    std::ofstream(dir.file("plain.txt")) << "x";
    ASSERT_EQ(copy(), CopyOutcome::Stopped);
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_NE(
        host.reports[0].find("Cannot create the file " + places.applicationFolder + "/license.txt"),
        std::string::npos)
        << host.reports[0];
}

TEST_F(CopyFilesTest, LargeFilesGoThroughTheBufferWhole)
{
    // The size is three mebibytes plus 17 bytes. The pattern i*31 % 251 means a shifted or
    // repeated block shows up as a mismatch.
    std::string big(3 * (1 << 20) + 17, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31 % 251);
    package.add("big.bin", 0, big);
    ASSERT_EQ(copy(), CopyOutcome::Completed);
    // EXPECT_TRUE on == avoids gtest printing megabytes of content if the check fails.
    EXPECT_TRUE(readFile(dir.file("apps/Scrivlet/big.bin")) == big);
}

} // namespace

// SPDX-License-Identifier: MIT
// A private file is written whole, for its owner only, and never through a link or over
// someone else's file.
#include "platform/PrivateFile.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::readFile;

namespace {

// Creates or truncates path through std::ofstream, which follows symbolic links. It serves only to
// set up the cases, not as the code under test.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// lstat describes a link itself, not its target. Masking with 07777 keeps the permission, setuid,
// setgid and sticky bits and drops the file type, and 0 means lstat failed.
mode_t modeOf(const std::string& path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Counting the directory's entries shows whether writePrivateFile left a temporary file beside its
// target.
std::size_t entriesIn(const fs::path& directory)
{
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
}

// The explicit length of 12 keeps the embedded zero bytes. A plain literal would stop at the first
// zero.
const std::string kRecord("\x2a\0\0\0\x01\0\0\0\0\0\0\0", 12);

// One way the target name can be occupied before the write. reason is a phrase the refusal message
// must contain.
struct Refusal
{
    const char* name;
    // Puts something under the name "fm.tmp" in the directory; true when the case applies.
    std::function<bool(const fs::path& dir)> plant;
    const char* reason;
};

class PrivateFileRefusal : public ::testing::TestWithParam<Refusal>
{
};

// Each case needs the write refused with its reason, the victim file untouched, the name's file
// type unchanged and no new entry left in the directory.
TEST_P(PrivateFileRefusal, LeavesWhatIsThereAndWritesNothing)
{
    testsupport::TempDir dir;
    writeFile(dir.file("victim"), "the user's own file");
    // plant returns false only when its case cannot be set up, and the test is then skipped rather
    // than failed.
    if (!GetParam().plant(dir.path()))
        GTEST_SKIP() << "needs root to give a file to another user";
    const std::size_t before = entriesIn(dir.path());
    // symlink_status does not follow links, so a dangling link stays a symlink here. The final
    // type check then catches a file created through it.
    const fs::file_status status = fs::symlink_status(dir.file("fm.tmp"));

    const auto refused = platform::writePrivateFile(dir.file("fm.tmp"), kRecord);
    ASSERT_TRUE(refused.has_value());
    EXPECT_NE(refused->find(GetParam().reason), std::string::npos) << *refused;
    EXPECT_EQ(readFile(dir.file("victim")), "the user's own file");
    EXPECT_EQ(fs::symlink_status(dir.file("fm.tmp")).type(), status.type());
    EXPECT_EQ(entriesIn(dir.path()), before) << "a file was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrivateFileRefusal,
    ::testing::Values(Refusal{"LinkToAFile",
                              [](const fs::path& dir) {
                                  // A link to the user's existing file: writing through it would
                                  // overwrite victim.
                                  fs::create_symlink(dir / "victim", dir / "fm.tmp");
                                  return true;
                              },
                              "symbolic link"},
                      Refusal{"LinkToNothing",
                              [](const fs::path& dir) {
                                  // A dangling link: following it would create a new file at its
                                  // target, which entriesIn would then count.
                                  fs::create_symlink(dir / "created-through-the-link",
                                                     dir / "fm.tmp");
                                  return true;
                              },
                              "symbolic link"},
                      Refusal{"Directory",
                              [](const fs::path& dir) {
                                  fs::create_directory(dir / "fm.tmp");
                                  return true;
                              },
                              "not a regular file"},
                      Refusal{"AnotherUsersFile",
                              [](const fs::path& dir) {
                                  writeFile((dir / "fm.tmp").string(), "theirs");
                                  // Only root may give a file to another user. Otherwise the case
                                  // reports that it does not apply.
                                  return ::getuid() == 0 &&
                                         ::chown((dir / "fm.tmp").c_str(), 65534, 65534) == 0;
                              },
                              "belongs to another user"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(PrivateFile, ANewFileIsTheOwnersAlone)
{
    testsupport::TempDir dir;
    // nullopt means the write succeeded; any string is the reason for a refusal.
    ASSERT_EQ(platform::writePrivateFile(dir.file("fm.tmp"), kRecord), std::nullopt);
    EXPECT_EQ(readFile(dir.file("fm.tmp")), kRecord);
    EXPECT_EQ(modeOf(dir.file("fm.tmp")), 0600u);
    // A single entry means any temporary file used along the way was renamed or removed.
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(PrivateFile, AnOldFileOfOursIsReplacedAndMadePrivate)
{
    testsupport::TempDir dir;
    // The old content is longer than kRecord, so a write that failed to truncate would leave part
    // of it behind.
    writeFile(dir.file("fm.tmp"), "a much longer record from an earlier run");
    ::chmod(dir.file("fm.tmp").c_str(), 0666);
    ASSERT_EQ(platform::writePrivateFile(dir.file("fm.tmp"), kRecord), std::nullopt);
    EXPECT_EQ(readFile(dir.file("fm.tmp")), kRecord);
    // The earlier 0666 becomes 0600, so an existing file's mode is reset rather than kept.
    EXPECT_EQ(modeOf(dir.file("fm.tmp")), 0600u);
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

TEST(PrivateFile, AWriteCutShortLeavesTheOldFileWhole)
{
    testsupport::TempDir dir;
    writeFile(dir.file("fm.tmp"), "old");
    // A file size limit makes the write stop part way, as a full disk does.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past RLIMIT_FSIZE sends SIGXFSZ, which ends the process by default. Ignoring the
    // signal makes the write fail with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 5 bytes is less than kRecord's 12, so the write stops part way. The existing "old" is only 3
    // bytes and fits within the limit.
    small.rlim_cur = 5;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit and the handler are restored right after the call and before any assertion can
    // return early, so later tests run normally.
    const auto refused = platform::writePrivateFile(dir.file("fm.tmp"), kRecord);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_TRUE(refused.has_value());
    // The old file is intact, which shows the new content went to a separate file that never
    // replaced it.
    EXPECT_EQ(readFile(dir.file("fm.tmp")), "old");
    EXPECT_EQ(entriesIn(dir.path()), 1u) << "the partial file was left behind";
}

} // namespace

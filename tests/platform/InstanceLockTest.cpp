// SPDX-License-Identifier: MIT
// The one-program lock: held once, free again when its holder ends, however it ends, and
// never taken through a planted link.
#include "platform/InstanceLock.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::InstanceLock;

// The lock lasts as long as the object holding it. A second holder sees Busy, and once both are
// gone a new one is Held again.
TEST(InstanceLockTest, HeldOnceAndFreeAgainWhenTheHolderGoes)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("scrivlet.lock");
    {
        InstanceLock first(path);
        ASSERT_EQ(first.state(), InstanceLock::State::Held) << first.error();
        // Busy even within the same process that holds it.
        InstanceLock second(path);
        EXPECT_EQ(second.state(), InstanceLock::State::Busy);
    }
    InstanceLock again(path);
    EXPECT_EQ(again.state(), InstanceLock::State::Held) << again.error();
}

TEST(InstanceLockTest, AKilledHolderLeavesTheLockFree)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("scrivlet.lock");
    // The pipe lets the child say whether it got the lock before the parent probes, so the Busy
    // check cannot race the child.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child takes the lock, reports 'y' or 'n', then sleeps in pause until killed. _Exit would
    // end it without running the test framework's cleanup a second time.
    if (child == 0) {
        InstanceLock held(path);
        const char byte = held.state() == InstanceLock::State::Held ? 'y' : 'n';
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
        ::pause();
        std::_Exit(0);
    }
    char byte = 0;
    // Blocks until the child has tried to take the lock.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    EXPECT_EQ(InstanceLock(path).state(), InstanceLock::State::Busy);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // SIGKILL runs no destructor, yet the lock is free again, so its release does not depend on
    // the holder's own cleanup.
    EXPECT_EQ(InstanceLock(path).state(), InstanceLock::State::Held);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(InstanceLockTest, ALinkOrAnotherKindOfFileIsRefused)
{
    testsupport::TempDir dir;
    const std::string target = dir.file("victim");
    const std::string link = dir.file("scrivlet.lock");
    // The link's target does not exist, so following the link would create the file "victim".
    std::filesystem::create_symlink(target, link);
    InstanceLock throughLink(link);
    EXPECT_EQ(throughLink.state(), InstanceLock::State::Unavailable);
    EXPECT_FALSE(throughLink.error().empty());
    EXPECT_FALSE(std::filesystem::exists(target)) << "nothing is created through the link";

    // A directory at the lock's path is refused as well.
    const std::string directory = dir.file("a directory");
    std::filesystem::create_directory(directory);
    EXPECT_EQ(InstanceLock(directory).state(), InstanceLock::State::Unavailable);
}

TEST(InstanceLockTest, OneLockPerUserAndDisplay)
{
    testsupport::TempDir dir;
    // The variable is saved so the test can put it back as it found it. Only EXPECT checks follow,
    // so the restore at the end always runs.
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedValue = saved ? saved : "";
    ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    const std::string plain = InstanceLock::pathFor("scrivlet", ":1");
    EXPECT_EQ(std::filesystem::path(plain).parent_path(), dir.path());
    // ":1" and ":1.0" give the same path, because the screen number is dropped.
    EXPECT_EQ(InstanceLock::pathFor("scrivlet", ":1.0"), plain) << "screens share a display";
    EXPECT_NE(InstanceLock::pathFor("scrivlet", ":2"), plain);
    // A display value carrying ".." and slashes still yields a file directly in the runtime
    // directory.
    EXPECT_EQ(std::filesystem::path(InstanceLock::pathFor("scrivlet", "../x/:1")).parent_path(),
              dir.path());

    // Without a runtime directory of the user's own: the temporary directory, by user id.
    ::setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
    const std::string fallback = InstanceLock::pathFor("scrivlet", ":1");
    EXPECT_NE(fallback.find("scrivlet-" + std::to_string(::getuid()) + "-:1"), std::string::npos)
        << fallback;
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
}

} // namespace

// SPDX-License-Identifier: MIT
#include "platform/SharedRecord.h"

#include <gtest/gtest.h>

#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Appends the process id, so separate test processes that run at the same time use different
// shared-memory names.
std::string uniqueName(const char* what)
{
    return std::string("qx_test_") + what + "_" + std::to_string(::getpid());
}

TEST(SharedRecordTest, PublishedBytesReadBackAndOnlyTheOwnerMayOpenThem)
{
    const std::string name = uniqueName("roundtrip");
    const unsigned char bytes[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::string error;
    // On failure publish returns something false and explains why in error, which the assertion
    // prints.
    auto record = platform::SharedRecord::publish(name, bytes, sizeof bytes, error);
    ASSERT_TRUE(record) << error;

    unsigned char out[12] = {};
    ASSERT_TRUE(platform::SharedRecord::read(name, out, sizeof out));
    EXPECT_EQ(0, std::memcmp(bytes, out, sizeof out));

    // Opens the object by its system-wide name, bypassing SharedRecord, to check the mode and size
    // that publish gave it.
    const int fd = ::shm_open(platform::SharedRecord::systemName(name).c_str(), O_RDONLY, 0);
    ASSERT_GE(fd, 0);
    struct stat info
    {
    };
    ASSERT_EQ(0, ::fstat(fd, &info));
    ::close(fd);
    // Masking with 0777 keeps only the permission bits: the owner may read and write, and the
    // group and others get nothing.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The object is exactly as large as the published 12 bytes.
    EXPECT_EQ(info.st_size, 12);

    // Asking for more than the record holds is refused rather than read past its end.
    unsigned char tooMuch[16] = {};
    // The read asks for 16 bytes when only 12 exist, so it fails instead of returning a short or
    // padded copy.
    EXPECT_FALSE(platform::SharedRecord::read(name, tooMuch, sizeof tooMuch));
}

TEST(SharedRecordTest, GoneWithItsOwnerAndReplacedOnTheNextStart)
{
    const std::string name = uniqueName("lifetime");
    const std::uint32_t first[3] = {1, 2, 3};
    const std::uint32_t second[3] = {4, 5, 6};
    std::string error;
    {
        auto record = platform::SharedRecord::publish(name, first, sizeof first, error);
        ASSERT_TRUE(record) << error;
    }
    std::uint32_t out[3] = {};
    // The record went out of scope at the closing brace above, so its object is gone and the read
    // fails.
    EXPECT_FALSE(platform::SharedRecord::read(name, out, sizeof out));

    // A record left behind by a run that crashed is taken over.
    const int stale =
        ::shm_open(platform::SharedRecord::systemName(name).c_str(), O_RDWR | O_CREAT, 0644);
    // This plants a leftover object with 0644 permissions and no contents, as if an earlier run
    // had crashed.
    ASSERT_GE(stale, 0);
    ::close(stale);
    // Publishing under the same name must succeed over the leftover, and the read must return the
    // new values.
    auto record = platform::SharedRecord::publish(name, second, sizeof second, error);
    ASSERT_TRUE(record) << error;
    ASSERT_TRUE(platform::SharedRecord::read(name, out, sizeof out));
    EXPECT_EQ(out[0], 4u);
    EXPECT_EQ(out[2], 6u);
}

TEST(SharedRecordTest, TheNameCarriesUserAndDisplay)
{
    const std::string name = platform::SharedRecord::systemName("fm_data");
    // rfind with position 0 tests for a prefix: the name must start with "/fm_data.", the user id,
    // and a dot, with more text after it.
    EXPECT_EQ(name.rfind("/fm_data." + std::to_string(::getuid()) + ".", 0), 0u) << name;
    // A leading slash and no other slash, as POSIX shm_open expects for portable names.
    EXPECT_EQ(name.find('/', 1), std::string::npos) << name;
}

} // namespace

namespace {

TEST(SharedRecordTest, ARecordPlantedByAnotherUserIsRefused)
{
    // Only root can change an object's owner to another user, so the test skips for anyone else.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to plant an object owned by another user";
    const std::string name = uniqueName("planted");
    const std::string systemName = platform::SharedRecord::systemName(name);
    // The permissions are 0666 and the owner is changed below, so the object is open to everyone
    // and belongs to someone else.
    const int planted = ::shm_open(systemName.c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(planted, 0);
    // Gives the object to a uid and gid other than root's, so it is owned by another user than the
    // test.
    ASSERT_EQ(0, ::fchown(planted, 65534, 65534));
    ASSERT_EQ(0, ::ftruncate(planted, 12));
    ::close(planted);

    const std::uint32_t bytes[3] = {1, 2, 3};
    std::string error;
    // publish must refuse the name, not take the object over as it did in the crash case, and the
    // error must say why.
    EXPECT_FALSE(platform::SharedRecord::publish(name, bytes, sizeof bytes, error));
    EXPECT_NE(error.find("another user"), std::string::npos) << error;
    std::uint32_t out[3] = {};
    // read also refuses the planted object, even though its 12 bytes would fit.
    EXPECT_FALSE(platform::SharedRecord::read(name, out, sizeof out));
    ::shm_unlink(systemName.c_str());
}

} // namespace

// SPDX-License-Identifier: MIT
#include "installer/PackageReader.h"
#include "installer/PackageFile.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

using installer::MemorySource;
using installer::readPackage;

namespace {

// Builds the path by joining INSTALLER_FIXTURES and the name with "/", then returns the whole
// file's bytes.
std::string fixture(const std::string& name)
{
    return testsupport::readFile(std::string(INSTALLER_FIXTURES) + "/" + name);
}

// The fixtures hold a package at offset 0 of their file.
base::Result<installer::Package> readFixture(const std::string& name)
{
    // An empty result flags a missing or empty fixture but does not stop the test, so the reader
    // still runs and the test's own checks then fail.
    const std::string bytes = fixture(name);
    EXPECT_FALSE(bytes.empty()) << name;
    return readPackage(MemorySource(bytes), 0);
}

// Reads every header field and all four records of good.pkg, whose package starts at offset 0.
TEST(PackageReaderTest, ReadsHeaderTableAndLicence)
{
    const auto package = readFixture("good.pkg");
    ASSERT_TRUE(package) << package.status().message();
    const auto& header = package.value().header;
    EXPECT_EQ(header.productName, "Scrivlet");
    EXPECT_EQ(header.companyName, "Scrivlet makers");
    EXPECT_EQ(header.defaultFolder, "~/Scrivlet");
    EXPECT_EQ(header.fileCount, 4u);
    // Any table end is taken as it is: nothing depends on it.
    EXPECT_EQ(header.tableEnd, 0xDEADBEEFu);
    EXPECT_EQ(header.programIndex, 1u);
    EXPECT_EQ(header.startupShortcut, 1u);
    EXPECT_EQ(header.showLicense, 1u);

    const auto& entries = package.value().entries;
    ASSERT_EQ(entries.size(), 4u);
    // Records start at 0x114 and take 76 bytes each, so four of them end at 0x114 + 304 = 0x244,
    // where the first file's bytes begin.
    const std::uint32_t dataStart = 0x114 + 76 * 4;
    // The licence is 37 bytes ("Scrivlet licence", CR LF, "Use it well.", CR LF, "--end" is 16 + 2
    // + 12 + 2 + 5), so the program starts at dataStart + 37.
    EXPECT_EQ(entries[0], (installer::PackageEntry{"license.txt", 0, dataStart, 37}));
    EXPECT_EQ(entries[1], (installer::PackageEntry{"Quiller", 0, dataStart + 37, 44}));
    // Two NULs and then fill bytes: the name ends at the first NUL.
    EXPECT_EQ(entries[2].name, "qxhlp.html");
    EXPECT_EQ(entries[3].name, "libqxhook.so");
    EXPECT_EQ(entries[3].destination, 2u);
}

// The licence text is cut to entry 0's 37 bytes by its size alone, because no terminator follows
// it in the file.
TEST(PackageReaderTest, LicenceIsExactlyItsBytesThoughNoNulFollows)
{
    const auto package = readFixture("good.pkg");
    ASSERT_TRUE(package);
    // The program's bytes follow the licence directly; none of them belong to the text.
    EXPECT_EQ(package.value().licenseText, "Scrivlet licence\r\nUse it well.\r\n--end");
}

// With zero records there is no first file to take a licence from, so the text stays empty.
TEST(PackageReaderTest, PackageWithoutFilesHasNoLicence)
{
    const auto package = readFixture("empty.pkg");
    ASSERT_TRUE(package) << package.status().message();
    EXPECT_TRUE(package.value().entries.empty());
    EXPECT_TRUE(package.value().licenseText.empty());
}

// showLicense is 0 here, yet the text is still read from the only file, so the flag does not
// decide whether the licence is loaded.
TEST(PackageReaderTest, SingleFilePackageIsTheLicenceAlone)
{
    const auto package = readFixture("no-license-shown.pkg");
    ASSERT_TRUE(package) << package.status().message();
    EXPECT_EQ(package.value().entries.size(), 1u);
    EXPECT_EQ(package.value().header.showLicense, 0u);
    EXPECT_FALSE(package.value().licenseText.empty());
}

// Names a damaged fixture and a fragment that its refusal message must contain.
struct Refusal
{
    const char* fixture;
    const char* reason;
};

class PackageRefusalTest : public ::testing::TestWithParam<Refusal>
{
};

// Both checks search for substrings, so each reason may be only part of the message, but every
// refusal must carry the shared prefix.
TEST_P(PackageRefusalTest, RefusesWithReason)
{
    const auto package = readFixture(GetParam().fixture);
    ASSERT_FALSE(package);
    EXPECT_NE(package.status().message().find("The package is damaged: "), std::string::npos);
    EXPECT_NE(package.status().message().find(GetParam().reason), std::string::npos)
        << package.status().message();
}

// Among the reasons: a count of 4294967295 files, program index 4 in a table of 4 records, and
// record sizes whose sum exceeds the file.
INSTANTIATE_TEST_SUITE_P(
    DamagedAndHostile, PackageRefusalTest,
    ::testing::Values(Refusal{"truncated-header.pkg", "header is cut short"},
                      Refusal{"truncated-table.pkg",
                              "names 4 files but has room for the records of 1"},
                      Refusal{"truncated-data.pkg", "bytes of \"libqxhook.so\" lie outside"},
                      Refusal{"count-absurd.pkg", "names 4294967295 files"},
                      Refusal{"name-slash.pkg", "\"../evil\" of record 1 is not a plain file name"},
                      Refusal{"name-backslash.pkg", "not a plain file name"},
                      Refusal{"name-dotdot.pkg", "\"..\" of record 1 is not a plain"},
                      Refusal{"name-dot.pkg", "\".\" of record 1 is not a plain"},
                      Refusal{"name-empty.pkg", "\"\" of record 1 is not a plain"},
                      Refusal{"name-folder.pkg", "\"bin/Quiller\""},
                      Refusal{"name-no-nul.pkg", "name of record 1 has no end"},
                      Refusal{"product-no-nul.pkg", "product name has no end"},
                      Refusal{"folder-no-nul.pkg", "default folder has no end"},
                      Refusal{"product-hostile.pkg", "cannot name a menu folder"},
                      Refusal{"program-index.pkg", "program is file 4 of a table of 4"},
                      Refusal{"offset-absurd.pkg", "bytes of \"Quiller\" lie outside"},
                      Refusal{"size-absurd.pkg", "bytes of \"libqxhook.so\" lie outside"},
                      Refusal{"offset-in-table.pkg", "bytes of \"qxhlp.html\" lie outside"},
                      Refusal{"records-repeat.pkg", "add up to more than the package holds"}),
    [](const ::testing::TestParamInfo<Refusal>& param) {
        // Test names may hold only letters, digits and underscores, so "truncated-header.pkg"
        // becomes "truncated_header": everything from the first dot goes, and dashes become
        // underscores.
        std::string name = param.param.fixture;
        name = name.substr(0, name.find('.'));
        for (char& c : name)
            if (c == '-')
                c = '_';
        return name;
    });

TEST(PackageReaderTest, OpensFilesByPath)
{
    // open yields a source whose size matches the fixture's byte count; a missing path and a
    // folder both make open fail.
    auto file = installer::PackageFile::open(std::string(INSTALLER_FIXTURES) + "/good.pkg");
    ASSERT_TRUE(file) << file.status().message();
    EXPECT_EQ(file.value()->size(), fixture("good.pkg").size());
    const auto package = readPackage(*file.value(), 0);
    EXPECT_TRUE(package) << package.status().message();
    EXPECT_FALSE(installer::PackageFile::open(std::string(INSTALLER_FIXTURES) + "/missing"));
    EXPECT_FALSE(installer::PackageFile::open(INSTALLER_FIXTURES)) << "a folder is no package";
}

TEST(PackageReaderTest, FindsItsOwnExecutableWhateverTheCurrentFolder)
{
    // The path must be absolute, and it must equal program_invocation_name resolved by
    // std::filesystem::canonical.
    const auto path = installer::ownExecutablePath();
    ASSERT_TRUE(path);
    EXPECT_EQ(path.value().front(), '/');
    // The path this process was started by, resolved apart from /proc.
    EXPECT_EQ(path.value(), std::filesystem::canonical(program_invocation_name).string());
}

} // namespace

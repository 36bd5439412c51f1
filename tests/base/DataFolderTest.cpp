// SPDX-License-Identifier: MIT
#include "base/DataFolder.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A program under /usr or /opt uses the per-user folder whatever the writable flag says; any other
// program folder uses the current directory. The /usrlocal case shows the match is on whole path
// components, not on a leading run of letters.
TEST(DataFolderTest, SystemFoldersUseTheUsersFolderNeverTheCurrentDirectory)
{
    struct Case
    {
        const char* program;
        bool writable;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/ann/.local/share/Scrivlet", true, "/work"}, // installed by the user
        {"/usr/lib/scrivlet", false, "/home/ann/.local/share/Scrivlet"},
        {"/usr/lib/scrivlet", true, "/home/ann/.local/share/Scrivlet"}, // root
        {"/opt/scrivlet", false, "/home/ann/.local/share/Scrivlet"},
        {"/usrlocal/scrivlet", true, "/work"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(base::chooseDataFolder(c.program, "/work", "/home/ann/.local/share/Scrivlet",
                                         c.writable),
                  c.expected)
            << c.program;
}

// The help page is copied from the program folder on every call, so a newer page replaces an older
// one. Preparation fails when a component of the folder path is a regular file.
TEST(DataFolderTest, PerUserFolderGetsTheCurrentHelpPage)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.file("program"));
    std::ofstream(dir.file("program/qxhlp.html")) << "help v2";
    const std::string folder = dir.file("user/.local/share/Scrivlet");
    ASSERT_TRUE(base::preparePerUserFolder(folder, dir.file("program")));
    EXPECT_EQ(testsupport::readFile(folder + "/qxhlp.html"), "help v2");
    std::ofstream(dir.file("program/qxhlp.html")) << "help v3";
    ASSERT_TRUE(base::preparePerUserFolder(folder, dir.file("program")));
    EXPECT_EQ(testsupport::readFile(folder + "/qxhlp.html"), "help v3") << "an upgrade's page";
    std::ofstream(dir.file("plain")) << "x";
    EXPECT_FALSE(base::preparePerUserFolder(dir.file("plain/Scrivlet"), dir.file("program")));
}

} // namespace

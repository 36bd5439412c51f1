// SPDX-License-Identifier: MIT
#include "installer/CInstaller.h"
#include "installer/PackageWriter.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using installer::CInstaller;

namespace {

// Answers every question with "Yes" and keeps the messages.
class YesHost : public installer::CopyHost
{
public:
    // Progress and pausing are ignored here; only the reports are kept for the tests to read.
    void beginProgress(std::uint32_t) override {}
    void endProgress() override {}
    void setText(const std::string&) override {}
    void step() override {}
    void pause() override {}
    Overwrite askOverwrite(const std::string&) override { return Overwrite::Yes; }
    void report(const std::string& message) override { reports.push_back(message); }
    std::vector<std::string> reports;
};

class CInstallerTest : public ::testing::Test
{
protected:
    // Folders are home, data home and config home inside the temp dir. The constructor writes the
    // program stub and the two files the package will carry. programIndex 1 picks "Quiller",
    // because index 0 is the licence. startupShortcut 1 asks for an autostart entry.
    CInstallerTest() : folders{dir.file("home"), dir.file("home/data"), dir.file("home/config")}
    {
        std::ofstream(dir.file("program"), std::ios::binary) << "PROGRAM";
        std::ofstream(dir.file("license.txt"), std::ios::binary) << "Licence";
        std::ofstream(dir.file("Quiller"), std::ios::binary) << "#!/bin/sh\n";
        spec.productName = "Scrivlet";
        spec.defaultFolder = "~/apps/Scrivlet";
        spec.programIndex = 1;
        spec.startupShortcut = 1;
        spec.files = {{"license.txt", 0, dir.file("license.txt")},
                      {"Quiller", 0, dir.file("Quiller")}};
    }

    // Builds the installer file "Unfurl" from the program stub and the spec's files. A failed
    // write is reported with its message but the path is still returned, so the following load
    // fails visibly.
    std::string writeInstaller()
    {
        const auto written =
            installer::writeInstaller(dir.file("program"), spec, dir.file("Unfurl"), 32);
        EXPECT_TRUE(written) << written.message();
        return dir.file("Unfurl");
    }

    testsupport::TempDir dir;
    installer::UserFolders folders;
    installer::PackageSpec spec;
};

// A missing file fails with "Cannot open file" and leaves the entry list empty.
TEST_F(CInstallerTest, CannotOpenItsFile)
{
    CInstaller installer(folders);
    const auto loaded = installer.load(dir.file("missing"), 32);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.message(), "Cannot open file");
    EXPECT_TRUE(installer.entries().empty()) << "nothing of the package is kept";
}

TEST_F(CInstallerTest, RefusesADamagedPackageAndKeepsNothing)
{
    const std::string path = writeInstaller();
    // Cutting a single byte from the end is enough for load to reject the package. Neither entries
    // nor the header's product name survive the failure.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
    CInstaller installer(folders);
    const auto loaded = installer.load(path, 32);
    ASSERT_FALSE(loaded);
    EXPECT_NE(loaded.message().find("The package is damaged"), std::string::npos);
    EXPECT_TRUE(installer.entries().empty());
    EXPECT_EQ(installer.header().productName, "");
}

TEST_F(CInstallerTest, InstallsIntoTheChosenFolderWithItsMenuEntries)
{
    // The second argument is the folder that relative paths are resolved against. The default
    // "~/apps/Scrivlet" resolves under the home folder.
    CInstaller installer(folders, dir.file("cwd"));
    ASSERT_TRUE(installer.load(writeInstaller(), 32));
    EXPECT_EQ(installer.applicationFolder(), dir.file("home/apps/Scrivlet"));
    EXPECT_EQ(installer.licenseText(), "Licence");
    installer.setApplicationFolder("relative/Scrivlet");
    EXPECT_EQ(installer.applicationFolder(), dir.file("cwd/relative/Scrivlet"));
    // The "~" is expanded, the trailing slash dropped and the space kept. programPath is that
    // folder plus the program's file name.
    installer.setApplicationFolder("~/My apps/Scrivlet/");
    EXPECT_EQ(installer.programPath(), dir.file("home/My apps/Scrivlet/Quiller"));

    YesHost host;
    EXPECT_EQ(installer.copyFiles(host), installer::CopyOutcome::Completed);
    EXPECT_EQ(testsupport::readFile(installer.programPath()), "#!/bin/sh\n");
    std::vector<std::string> reports;
    // createShortcuts reports problems through the callback, and none are expected. The menu entry
    // goes under data home's applications/<product>/<program>.desktop with a quoted Exec path; the
    // autostart entry goes under config home.
    installer.createShortcuts([&](const std::string& text) { reports.push_back(text); });
    EXPECT_TRUE(reports.empty());
    const std::string entry =
        testsupport::readFile(dir.file("home/data/applications/Scrivlet/Quiller.desktop"));
    EXPECT_NE(entry.find("Exec=\"" + installer.programPath() + "\"\n"), std::string::npos) << entry;
    EXPECT_TRUE(std::filesystem::exists(dir.file("home/config/autostart/Quiller.desktop")));
    // The package file is closed once copied: a second copy has nothing to read.
    EXPECT_EQ(installer.copyFiles(host), installer::CopyOutcome::Stopped);
}

TEST_F(CInstallerTest, NoStartupEntryUnlessAsked)
{
    // With startupShortcut 0 only the menu entry is written, and the autostart folder is not even
    // created.
    spec.startupShortcut = 0;
    CInstaller installer(folders);
    ASSERT_TRUE(installer.load(writeInstaller(), 32));
    installer.createShortcuts([](const std::string&) {});
    EXPECT_TRUE(
        std::filesystem::exists(dir.file("home/data/applications/Scrivlet/Quiller.desktop")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("home/config/autostart")));
}

} // namespace

// SPDX-License-Identifier: MIT
#include "installer/FolderTree.h"
#include "installer/UserFolders.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include <filesystem>
#include <map>

namespace {

TEST(FolderTreeTest, RootsAreSlashFirstThenWritableRealVolumesSorted)
{
    // Lines follow the mounts format: device, mount point, type, options. The octal escape \040 is
    // decoded to a space.
    const char* mounts = "/dev/sda1 / ext4 rw 0 0\n"
                         "proc /proc proc rw 0 0\n"
                         "tmpfs /run tmpfs rw 0 0\n"
                         "/dev/sdb1 /mnt/usb\\040stick vfat rw 0 0\n"
                         "/dev/sdc1 /media/backup ext4 rw 0 0\n"
                         "/dev/sdd1 /data ext4 ro 0 0\n"
                         "sysfs /sys sysfs rw 0 0\n";
    const std::map<std::string, bool> writable = {
        {"/run", false}, {"/mnt/usb stick", true}, {"/media/backup", true}, {"/data", false}};
    // The predicate flags any point it was not expected to be asked about. So "/", proc and sysfs
    // must never reach it, while /run, the read-only /data and the two volumes may.
    const auto roots = installer::installRoots(mounts, [&](const std::string& point) {
        const auto found = writable.find(point);
        EXPECT_NE(found, writable.end()) << "asked about " << point;
        return found != writable.end() && found->second;
    });
    // "/" always comes first, even for empty input; the rest are sorted, so /media comes before
    // /mnt.
    EXPECT_EQ(roots, (std::vector<std::string>{"/", "/media/backup", "/mnt/usb stick"}));
    EXPECT_EQ(installer::installRoots("", [](const std::string&) { return true; }),
              (std::vector<std::string>{"/"}));
}

TEST(FolderTreeTest, SelectedPathJoinsTheItemsBelowTheDrive)
{
    EXPECT_EQ(installer::selectedPath("/", {}), "/");
    // Items are joined with "/" and the "/" root is not doubled.
    EXPECT_EQ(installer::selectedPath("/", {"home", "ann"}), "/home/ann");
    EXPECT_EQ(installer::selectedPath("/media/backup", {"apps"}), "/media/backup/apps");
    // Deeper and longer than any fixed buffer.
    std::vector<std::string> deep(40, std::string(30, 'd'));
    // Each item adds its own leading slash: 40 items of 30 characters give 40 × 31 = 1240
    // characters.
    EXPECT_EQ(installer::selectedPath("/", deep).size(), 40u * 31u);
}

TEST(FolderTreeTest, SubfoldersAreFoldersOnlySorted)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.file("b/inner"));
    std::filesystem::create_directories(dir.file("a"));
    std::ofstream(dir.file("file.txt")) << "x";
    // Only folders are listed, sorted, one level deep: "inner" under b does not appear. A missing
    // folder gives an empty list.
    EXPECT_EQ(installer::subfolders(dir.path().string()), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(installer::subfolders(dir.file("missing")).empty());
}

TEST(UserFoldersTest, FromTheEnvironment)
{
    std::map<std::string, std::string> env = {
        {"HOME", "/home/ann/"}, {"XDG_DATA_HOME", "relative/data"}, {"XDG_CONFIG_HOME", "/cfg"}};
    // Returns nullptr for an unset variable, just as getenv does.
    const auto lookup = [&](const char* name) -> const char* {
        const auto found = env.find(name);
        return found == env.end() ? nullptr : found->second.c_str();
    };
    auto folders = installer::userFolders(lookup);
    // The trailing slash of HOME is dropped. An absolute XDG_CONFIG_HOME is used as given.
    EXPECT_EQ(folders.home, "/home/ann");
    EXPECT_EQ(folders.dataHome, "/home/ann/.local/share") << "a relative XDG path is ignored";
    EXPECT_EQ(folders.configHome, "/cfg");
    env.erase("HOME");
    folders = installer::userFolders(lookup);
    EXPECT_EQ(folders.home.front(), '/') << "the password database's home";
}

TEST(UserFoldersTest, AbsoluteFolders)
{
    // Arguments are path, home and working folder. "~" expands to home, a relative path resolves
    // against the working folder, "." and ".." and doubled slashes are resolved, and a trailing
    // slash goes, but a bare "/" stays.
    EXPECT_EQ(installer::absoluteFolder("~", "/home/ann", "/work"), "/home/ann");
    EXPECT_EQ(installer::absoluteFolder("~/apps/Scrivlet/", "/home/ann", "/work"),
              "/home/ann/apps/Scrivlet");
    EXPECT_EQ(installer::absoluteFolder("apps/../x", "/home/ann", "/work"), "/work/x");
    EXPECT_EQ(installer::absoluteFolder("/opt//Scrivlet/.", "/home/ann", "/work"), "/opt/Scrivlet");
    EXPECT_EQ(installer::absoluteFolder("/", "/home/ann", "/work"), "/");
}

TEST(UserFoldersTest, ProposesAWritableFolder)
{
    const installer::UserFolders folders{"/home/ann", "/home/ann/.local/share",
                                         "/home/ann/.config"};
    // Only paths under /home/ann count as writable.
    const auto onlyHome = [](const std::string& path) { return path.rfind("/home/ann", 0) == 0; };
    // All three cases end at data home plus the product name: a default under home that is
    // writable, an unwritable /opt default, and an empty default.
    EXPECT_EQ(
        installer::proposedFolder("~/.local/share/Scrivlet", "Scrivlet", folders, "/", onlyHome),
        "/home/ann/.local/share/Scrivlet");
    EXPECT_EQ(installer::proposedFolder("/opt/Scrivlet", "Scrivlet", folders, "/", onlyHome),
              "/home/ann/.local/share/Scrivlet");
    EXPECT_EQ(installer::proposedFolder("", "Scrivlet", folders, "/", onlyHome),
              "/home/ann/.local/share/Scrivlet");
}

TEST(UserFoldersTest, WritabilityLooksAtTheNearestExistingFolder)
{
    testsupport::TempDir dir;
    // A path whose folders do not exist yet is judged by the nearest existing ancestor, here the
    // temp dir.
    EXPECT_TRUE(installer::canCreateOrWrite(dir.file("new/deeper")));
    std::ofstream(dir.file("plain")) << "x";
    // A regular file as ancestor means nothing can be created below it.
    EXPECT_FALSE(installer::canCreateOrWrite(dir.file("plain/below")));
    std::filesystem::create_directories(dir.file("locked"));
    std::filesystem::permissions(dir.file("locked"), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_exec);
    // Root writes anywhere; an ordinary user cannot make a folder in a read-only one.
    EXPECT_EQ(installer::canCreateOrWrite(dir.file("locked/new")), ::geteuid() == 0);
}

} // namespace

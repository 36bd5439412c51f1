// SPDX-License-Identifier: MIT
#include "installer/StartMenu.h"
#include "installer/DesktopEntry.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using installer::ShortcutPlan;

namespace {

// One Windows version and its expected paths; an empty groupFolder means no shortcut is made at
// all.
struct WindowsRow
{
    std::uint32_t version;
    const char* windowsDirectory;
    bool startup;
    const char* groupFolder; // empty: no shortcut at all
    const char* groupLink;
    const char* startupLink;
};

class WindowsStartMenuTest : public ::testing::TestWithParam<WindowsRow>
{
};

TEST_P(WindowsStartMenuTest, FoldersFollowTheVersion)
{
    const WindowsRow& row = GetParam();
    const ShortcutPlan plan = installer::windowsShortcutPlan(
        row.version, row.windowsDirectory, "C:\\Program files\\Quiller", "Scrivlet", "Quiller.exe",
        row.startup);
    // make is expected exactly when the row names a group folder.
    EXPECT_EQ(plan.make, std::string(row.groupFolder) != "");
    EXPECT_EQ(plan.groupFolder, row.groupFolder);
    EXPECT_EQ(plan.groupLink, row.groupLink);
    EXPECT_EQ(plan.startupLink, row.startupLink);
    if (plan.make) {
        EXPECT_EQ(plan.target, "C:\\Program files\\Quiller\\Quiller.exe");
        EXPECT_EQ(plan.workingDirectory, "C:\\Program files\\Quiller");
    }
}

// The second row keeps drive D: from its Windows folder, but not that folder's name; the third row
// asks for no startup shortcut, and the last two rows get no shortcut.
INSTANTIATE_TEST_SUITE_P(
    Versions, WindowsStartMenuTest,
    ::testing::Values(
        WindowsRow{0xC0000A04u, "C:\\WINDOWS", true, "C:\\WINDOWS\\Start Menu\\Programs\\Scrivlet",
                   "C:\\WINDOWS\\Start Menu\\Programs\\Scrivlet\\Quiller.lnk",
                   "C:\\WINDOWS\\Start Menu\\Programs\\Startup\\Quiller.lnk"},
        WindowsRow{0x05650004u, "D:\\WINNT40", true,
                   "D:\\Winnt\\Profiles\\All Users\\Start Menu\\Programs\\Scrivlet",
                   "D:\\Winnt\\Profiles\\All Users\\Start Menu\\Programs\\Scrivlet\\Quiller.lnk",
                   "D:\\Winnt\\Profiles\\All Users\\Start Menu\\Programs\\Startup\\Quiller.lnk"},
        WindowsRow{0x08930005u, "C:\\WINNT", false,
                   "C:\\Documents and Settings\\All Users\\Start Menu\\Programs\\Scrivlet",
                   "C:\\Documents and Settings\\All Users\\Start Menu\\Programs\\Scrivlet\\"
                   "Quiller.lnk",
                   ""},
        WindowsRow{0x0A280105u, "C:\\WINDOWS", true, "", "", ""},
        WindowsRow{0x00000006u, "C:\\WINDOWS", true, "", "", ""}));

// windowsLinkName drops the last four characters whatever they are, so "Quiller" gives "Qui.lnk"
// and "ab" gives ".lnk"; desktopLinkName drops ".exe" but keeps a leading dot.
TEST(StartMenuTest, LinkNamesCutTheExtension)
{
    EXPECT_EQ(installer::windowsLinkName("Quiller.exe"), "Quiller.lnk");
    // No four-character extension: the last four characters go all the same.
    EXPECT_EQ(installer::windowsLinkName("Quiller"), "Qui.lnk");
    EXPECT_EQ(installer::windowsLinkName("ab"), ".lnk");
    EXPECT_EQ(installer::desktopLinkName("Quiller"), "Quiller.desktop");
    EXPECT_EQ(installer::desktopLinkName("Quiller.exe"), "Quiller.desktop");
    EXPECT_EQ(installer::desktopLinkName(".hidden"), ".hidden.desktop");
}

TEST(StartMenuTest, DesktopRowUsesTheUserMenuAndAutostartFolders)
{
    // Holds the home, data and config folders; menu entries go under data/applications/<product>
    // and startup entries under config/autostart.
    const installer::UserFolders folders{"/home/ann", "/home/ann/.local/share",
                                         "/home/ann/.config"};
    ShortcutPlan plan =
        installer::desktopShortcutPlan(folders, "/home/ann/Scrivlet", "Scrivlet", "Quiller", true);
    EXPECT_TRUE(plan.make);
    EXPECT_EQ(plan.groupFolder, "/home/ann/.local/share/applications/Scrivlet");
    EXPECT_EQ(plan.groupLink, "/home/ann/.local/share/applications/Scrivlet/Quiller.desktop");
    EXPECT_EQ(plan.startupLink, "/home/ann/.config/autostart/Quiller.desktop");
    EXPECT_EQ(plan.target, "/home/ann/Scrivlet/Quiller");
    EXPECT_EQ(plan.workingDirectory, "/home/ann/Scrivlet");
    // With the install folder "/", the target is "/Quiller", not "//Quiller".
    plan = installer::desktopShortcutPlan(folders, "/", "Scrivlet", "Quiller", false);
    EXPECT_EQ(plan.startupLink, "");
    EXPECT_EQ(plan.target, "/Quiller");
}

TEST(DesktopEntryTest, ExecQuotesAndEscapesReservedCharacters)
{
    struct Case
    {
        const char* program;
        const char* exec;
    };
    // A space forces quotes and "%" is doubled; inside quotes, "$", '"' and "\" each get a
    // backslash, and every backslash is doubled again at string level, so a "\" in the path
    // becomes four.
    const Case cases[] = {
        {"/opt/Scrivlet/Quiller", "/opt/Scrivlet/Quiller"},
        {"/home/ann/My apps/Quiller", "\"/home/ann/My apps/Quiller\""},
        {"/a/100%/Quiller", "/a/100%%/Quiller"},
        {"/a/$HOME/Quiller", "\"/a/\\\\$HOME/Quiller\""},
        {"/a/\"q\"/Quiller", "\"/a/\\\\\"q\\\\\"/Quiller\""},
        {"/a/b\\c/Quiller", "\"/a/b\\\\\\\\c/Quiller\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(installer::execValue(c.program).value_or("<none>"), c.exec) << c.program;
    // A line break and an empty path give no Exec value at all.
    EXPECT_FALSE(installer::execValue("/a/line\nbreak/Quiller"));
    EXPECT_FALSE(installer::execValue(""));
}

TEST(DesktopEntryTest, StringValuesEscapeBackslashesAndBreaks)
{
    // A backslash is doubled, a newline becomes "\n", a leading space becomes "\s", and a control
    // character is refused.
    EXPECT_EQ(installer::stringValue("/home/ann/My apps").value(), "/home/ann/My apps");
    EXPECT_EQ(installer::stringValue("/a\\b\nc").value(), "/a\\\\b\\nc");
    EXPECT_EQ(installer::stringValue(" lead").value(), "\\slead");
    EXPECT_FALSE(installer::stringValue(std::string("/a\x01", 3)));
}

TEST(DesktopEntryTest, CreatesGroupAndStartupEntries)
{
    testsupport::TempDir dir;
    const installer::UserFolders folders{dir.file("home"), dir.file("home/data"),
                                         dir.file("home/config")};
    const ShortcutPlan plan =
        installer::desktopShortcutPlan(folders, "/home/ann/My apps", "Scrivlet", "Quiller", true);
    std::vector<std::string> reports;
    installer::createShortcuts(plan, "Scrivlet",
                               [&](const std::string& text) { reports.push_back(text); });
    EXPECT_TRUE(reports.empty());
    // Exec carries quotes because of the space, while Path is a string value and needs none.
    const std::string expected = "[Desktop Entry]\nType=Application\nName=Scrivlet\n"
                                 "Exec=\"/home/ann/My apps/Quiller\"\n"
                                 "Path=/home/ann/My apps\nTerminal=false\n";
    EXPECT_EQ(testsupport::readFile(dir.file("home/data/applications/Scrivlet/Quiller.desktop")),
              expected);
    EXPECT_EQ(testsupport::readFile(dir.file("home/config/autostart/Quiller.desktop")), expected);
}

TEST(DesktopEntryTest, ReportsEachFailedStepAndGoesOn)
{
    testsupport::TempDir dir;
    std::vector<std::string> reports;
    const auto report = [&](const std::string& text) { reports.push_back(text); };
    // The newline in the target and the control character in the folder each fail their own step;
    // the steps are reported in order, and the file is still written.
    installer::createLink("Scrivlet", "/a\nb/Quiller", dir.file("x.desktop"), "/a\nb\x01", report);
    EXPECT_EQ(reports, (std::vector<std::string>{"SetPath failed!", "SetWorkingFolder failed!"}));
    EXPECT_TRUE(std::filesystem::exists(dir.file("x.desktop")));
    reports.clear();
    // createLink does not create a missing parent folder, so only the save fails.
    installer::createLink("Scrivlet", "/opt/Quiller", dir.file("missing/x.desktop"), "/opt",
                          report);
    EXPECT_EQ(reports, (std::vector<std::string>{"Save failed!"}));
}

} // namespace

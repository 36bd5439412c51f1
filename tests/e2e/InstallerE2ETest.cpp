// SPDX-License-Identifier: MIT
// The installer as a user meets it: built by the packer, started on a desktop, driven through
// its dialogs with the keyboard; then the installed program, started from its menu entry.
#include "tests/support/FileText.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>

using namespace std::chrono_literals;
using testsupport::Environment;
using testsupport::Process;
using testsupport::readFile;
using testsupport::XSession;
using testsupport::XWindow;

namespace fs = std::filesystem;

namespace {

// Window class every installer window is looked up by; the installer's message boxes also carry it
// as their title, which is why waitForDialog(kClass) finds the closing box, the abort question and
// the damage notice.
const char* const kClass = "Crateline";
// The welcome, licence and file-list dialogs all share this title, so they are told apart only by
// the order they appear in and by the seen set.
const char* const kInstallerTitle = "Crateline installer";

// Folder of the built binaries: the installer Unfurl, Quiller and its two libraries. It is read
// from the environment on each call.
std::string binDir()
{
    return std::getenv("SCRIVLET_BIN_DIR");
}

// Source tree, whose licence and help file the installed copies are compared against.
std::string sourceDir()
{
    return std::getenv("SCRIVLET_SOURCE_DIR");
}

// Processes whose program file is path.
std::vector<pid_t> processesOf(const std::string& path)
{
    std::vector<pid_t> pids;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // Only all-digit names are process folders; entries such as self are skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code error;
        // The error_code overload makes a process that ended meanwhile, or whose link cannot be
        // read, count as no match instead of throwing.
        const auto exe = fs::read_symlink(entry.path() / "exe", error);
        // The target must equal path exactly, so callers pass the absolute path the program was
        // started from, e.g. appFolder() + "/Quiller".
        if (!error && exe == path)
            pids.push_back(std::stoi(name));
    }
    return pids;
}

std::string workingDirectoryOf(pid_t pid)
{
    std::error_code error;
    // On any error read_symlink returns an empty path, so an ended process yields "" and the
    // caller's equality check fails.
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", error).string();
}

// Ends the program this test started (through the installer or the menu entry), by its pid.
void stopProgram(pid_t pid)
{
    ::kill(pid, SIGTERM);
    // fs::exists follows the exe link, so it turns false once the process is gone. The wait's
    // result is ignored, so after 10 s this returns whether or not the process ended.
    XSession::waitUntil([&] { return !fs::exists("/proc/" + std::to_string(pid) + "/exe"); }, 10s);
}

// Who runs the installer: root, or an ordinary user made for the test.
struct Account
{
    // 0 stands for root: asAccount and accountEnvironment then leave the command and environment
    // as they are, and expectInstalledFiles expects the files to belong to uid 0.
    uid_t uid = 0;
    // Set to the session's home in SetUp and replaced by becomeOrdinaryUser; appFolder and the
    // desktop-entry paths derive from it.
    std::string home;
};

class InstallerE2ETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.ready()) << session.why();
        // The installer runs from a copy in a downloads folder, so a test can damage the copy
        // without touching the build.
        installerCopy = session.file("downloads/Unfurl");
        fs::create_directories(session.file("downloads"));
        fs::copy_file(binDir() + "/Unfurl", installerCopy);
        account.home = session.home();
    }

    void TearDown() override
    {
        // Taken before the cleanup below, while the failing dialog may still be on screen.
        if (HasFailure())
            session.screenshot(session.file("failure.png"));
        // A program left running by a failed test is ended here, so it cannot hold the display or
        // files during the next test.
        for (pid_t pid : processesOf(appFolder() + "/Quiller"))
            stopProgram(pid);
    }

    // Everything under the session's folder becomes reachable by, and home owned by, uid.
    void becomeOrdinaryUser(uid_t uid)
    {
        // The same number serves as both user and group id, here and in asAccount.
        account.uid = uid;
        account.home = session.file("user-home");
        fs::create_directories(account.home + "/.local/share");
        fs::create_directories(account.home + "/.config");
        fs::create_directories(account.home + "/runtime");
        // The session's folder, parent of every session.file path, gets mode 755 so the new user
        // can reach its home beneath it.
        fs::permissions(fs::path(session.file("x")).parent_path(),
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
        // Mode 700, since an XDG runtime folder must be accessible to its owner only.
        fs::permissions(account.home + "/runtime", fs::perms::owner_all);
        // recursive_directory_iterator does not yield its starting folder, so home itself is
        // handed over on the next line.
        for (const auto& entry : fs::recursive_directory_iterator(account.home))
            ASSERT_EQ(::chown(entry.path().c_str(), uid, uid), 0);
        ASSERT_EQ(::chown(account.home.c_str(), uid, uid), 0);
    }

    // Depends on account.home, so it names a different folder once becomeOrdinaryUser has run.
    std::string appFolder() const { return account.home + "/.local/share/Scrivlet"; }

    Environment accountEnvironment() const
    {
        // Both categories log at debug level because the tests read texts such as "answer: no" and
        // "question:" from the installer's output.
        Environment environment{{"QT_LOGGING_RULES", "unfurl.*=true;scrivlet.*=true"}};
        // For another uid the XDG folders point into its home; e.g. uid 61011 gets XDG_DATA_HOME =
        // <session>/user-home/.local/share.
        if (account.uid != 0) {
            environment["HOME"] = account.home;
            environment["XDG_DATA_HOME"] = account.home + "/.local/share";
            environment["XDG_CONFIG_HOME"] = account.home + "/.config";
            environment["XDG_CACHE_HOME"] = account.home + "/.cache";
            environment["XDG_RUNTIME_DIR"] = account.home + "/runtime";
        }
        return environment;
    }

    std::vector<std::string> asAccount(std::vector<std::string> argv) const
    {
        if (account.uid == 0)
            return argv;
        const std::string id = std::to_string(account.uid);
        // For uid 61011 and argv {X} the result is setpriv --reuid=61011 --regid=61011
        // --clear-groups -- X: real and effective ids are set and supplementary groups dropped.
        std::vector<std::string> wrapped = {"setpriv", "--reuid=" + id, "--regid=" + id,
                                            "--clear-groups", "--"};
        wrapped.insert(wrapped.end(), argv.begin(), argv.end());
        return wrapped;
    }

    // Started from a folder that is not its own: it finds its file by its real path.
    void startInstaller()
    {
        // The working folder is the session's, not downloads, so the installer cannot rely on its
        // working folder to find its own file.
        installer = session.launch(asAccount({installerCopy}), "unfurl", accountEnvironment(),
                                   session.workDir());
        ASSERT_TRUE(installer);
    }

    // A viewable dialog of the installer with that title, other than those already seen.
    XWindow waitForDialog(const std::string& title)
    {
        std::optional<XWindow> found;
        XSession::waitUntil(
            [&] {
                // Windows already returned are skipped, so three dialogs with one title can be
                // awaited one after the other.
                for (XWindow window : session.windowsOfClass(kClass)) {
                    if (seen.count(window) || !session.viewable(window) ||
                        session.title(window) != title)
                        continue;
                    const auto types = session.windowTypes(window);
                    // Only windows typed as dialogs match, so another window of the class with the
                    // same title is ignored.
                    if (std::find(types.begin(), types.end(), "_NET_WM_WINDOW_TYPE_DIALOG") !=
                        types.end()) {
                        found = window;
                        return true;
                    }
                }
                return false;
            },
            15s);
        // On a 15 s timeout the test is marked failed with the installer's log, and window 0 is
        // returned.
        EXPECT_TRUE(found) << "no dialog \"" << title << "\"; log:\n" << log();
        if (found)
            seen.insert(*found);
        return found.value_or(0);
    }

    // Activates the window and presses the keys, one after the other.
    void press(XWindow window, std::initializer_list<const char*> keys)
    {
        // Keys go to whichever window is active, so activation comes first.
        ASSERT_TRUE(session.activate(window));
        for (const char* key : keys)
            ASSERT_TRUE(session.key(key));
    }
    void press(XWindow window, const char* key) { press(window, {key}); }

    std::string log() const { return installer ? installer->log() : std::string(); }

    bool waitForLog(const std::string& text, std::chrono::milliseconds timeout = 15s)
    {
        return XSession::waitUntil([&] { return log().find(text) != std::string::npos; }, timeout);
    }

    std::size_t countInLog(const std::string& text) const
    {
        const std::string all = log();
        std::size_t count = 0;
        // The search restarts one character after each hit, so overlapping hits count: "aa" in
        // "aaa" gives 2.
        for (auto at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++count;
        return count;
    }

    // Welcome "Yes", licence "Accept"; the file list is left on screen.
    XWindow goToFileList()
    {
        // Return takes each dialog's default button, Yes and then Accept; seen keeps the welcome
        // from matching the later waits.
        press(waitForDialog(kInstallerTitle), "Return");
        const XWindow license = waitForDialog(kInstallerTitle);
        press(license, "Return");
        return waitForDialog(kInstallerTitle);
    }

    void expectInstalledFiles(const std::string& folder)
    {
        // Each installed name is paired with the built or source file it must equal byte for byte.
        const std::pair<std::string, std::string> files[] = {
            {"license.txt", sourceDir() + "/installer/license.txt"},
            {"Quiller", binDir() + "/Quiller"},
            {"qxhlp.html", sourceDir() + "/app/qxhlp.html"},
            {"libqxhook.so", binDir() + "/libqxhook.so"},
            {"libqxshim.so", binDir() + "/libqxshim.so"}};
        for (const auto& [name, source] : files) {
            const std::string installed = folder + "/" + name;
            EXPECT_TRUE(readFile(installed) == readFile(source)) << installed;
            struct stat info
            {
            };
            ASSERT_EQ(::stat(installed.c_str(), &info), 0) << installed;
            // Each file must belong to the account that ran the installer, 0 for root.
            EXPECT_EQ(info.st_uid, account.uid) << installed;
        }
        struct stat info
        {
        };
        ASSERT_EQ(::stat((folder + "/Quiller").c_str(), &info), 0);
        EXPECT_TRUE(info.st_mode & S_IXUSR);
    }

    // The installed program, running from the application folder with its data file there.
    pid_t expectProgramRunningInAppFolder()
    {
        std::vector<pid_t> pids;
        // pids is assigned inside the wait, so afterwards it holds what the last scan found.
        EXPECT_TRUE(XSession::waitUntil(
            [&] { return !(pids = processesOf(appFolder() + "/Quiller")).empty(); }, 15s))
            << log();
        // Returning 0 tells the caller no program was found; the expectation above has already
        // failed.
        if (pids.empty())
            return 0;
        EXPECT_EQ(workingDirectoryOf(pids.front()), appFolder());
        // The data file appearing in the app folder shows the program works in that folder.
        EXPECT_TRUE(
            XSession::waitUntil([&] { return fs::exists(appFolder() + "/qxdat.dbf"); }, 15s));
        EXPECT_TRUE(
            XSession::waitUntil([&] { return session.trayIconOf("Quiller").has_value(); }, 15s))
            << "the installed program shows its tray icon";
        // Of several matching processes, the first found is returned.
        return pids.front();
    }

    void installAndStartFromMenu()
    {
        startInstaller();
        const XWindow fileList = goToFileList();
        // "Install", with "Run application" checked.
        press(fileList, "Return");
        // The completion text is awaited in the log first, because the closing box shares its
        // class title with the installer's other message boxes.
        ASSERT_TRUE(waitForLog("Installation complete")) << log();
        press(waitForDialog(kClass), "Return");
        EXPECT_EQ(installer->waitForExit(15s), 0) << log();

        expectInstalledFiles(appFolder());
        const std::string entry =
            account.home + "/.local/share/applications/Scrivlet/Quiller.desktop";
        // Path= is what gives the program its working folder when the entry is launched.
        const std::string expected =
            "[Desktop Entry]\nType=Application\nName=Scrivlet\nExec=" + appFolder() +
            "/Quiller\nPath=" + appFolder() + "\nTerminal=false\n";
        EXPECT_EQ(readFile(entry), expected);
        // The autostart entry must match the menu entry exactly.
        EXPECT_EQ(readFile(account.home + "/.config/autostart/Quiller.desktop"), expected);

        // "Run application" started it.
        const pid_t started = expectProgramRunningInAppFolder();
        // Stopped so that the menu entry has to start a new process, which the differing pids
        // below confirm.
        stopProgram(started);

        // The menu entry starts it again, from a desktop launcher, with no variable set by hand.
        auto launcher =
            session.launch(asAccount({"gio", "launch", entry}), "gio", accountEnvironment(), "/");
        ASSERT_TRUE(launcher);
        const pid_t fromMenu = expectProgramRunningInAppFolder();
        EXPECT_NE(fromMenu, started);
        stopProgram(fromMenu);
    }

    XSession session;
    Account account;
    std::string installerCopy;
    std::unique_ptr<Process> installer;
    std::set<XWindow> seen;
};

TEST_F(InstallerE2ETest, InstallsAsRootAndTheProgramStartsFromItsMenuEntry)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    installAndStartFromMenu();
}

TEST_F(InstallerE2ETest, InstallsAsAnOrdinaryUserAndTheProgramStartsFromItsMenuEntry)
{
    // As root, the test drops to uid 61011 in a home it hands over; otherwise it installs as the
    // current user into the session's home.
    if (::geteuid() == 0)
        becomeOrdinaryUser(61011);
    else
        account.uid = ::geteuid();
    installAndStartFromMenu();
}

TEST_F(InstallerE2ETest, OverwritePromptsYesNoAndYesToAll)
{
    fs::create_directories(appFolder());
    const std::string oldLicense = "an older licence";
    // Four of the five files exist beforehand; libqxshim.so is new and is never asked about.
    for (const char* name : {"license.txt", "Quiller", "qxhlp.html", "libqxhook.so"})
        std::ofstream(appFolder() + "/" + name) << "old " << name;
    // Replaces the "old license.txt" text just written, since the stream truncates.
    std::ofstream(appFolder() + "/license.txt") << oldLicense;

    startInstaller();
    const XWindow fileList = goToFileList();
    // Leave "Run application" unchecked: it is just before "Install" in the tab order.
    press(fileList, "shift+Tab");
    // Space clears the checkbox that shift+Tab focused; Return then takes the default button,
    // Install.
    ASSERT_TRUE(session.key("space"));
    ASSERT_TRUE(session.key("Return"));

    // license.txt: "No" (Escape).
    press(waitForDialog("File already exists"), "Escape");
    // Quiller: "Yes".
    press(waitForDialog("File already exists"), "Return");
    // qxhlp.html: "Yes to all", the third button.
    press(waitForDialog("File already exists"), {"Tab", "Tab", "space"});
    ASSERT_TRUE(waitForLog("Installation complete")) << log();
    press(waitForDialog(kClass), "Return");
    EXPECT_EQ(installer->waitForExit(15s), 0) << log();

    // Three questions in all: after Yes to all on qxhlp.html, libqxhook.so is overwritten without
    // one.
    EXPECT_EQ(countInLog("already exists, overwrite?"), 3u) << "no question after Yes to all";
    EXPECT_NE(log().find("The file license.txt already exists, overwrite?"), std::string::npos);
    EXPECT_EQ(readFile(appFolder() + "/license.txt"), oldLicense) << "No keeps the file as it was";
    EXPECT_TRUE(readFile(appFolder() + "/Quiller") == readFile(binDir() + "/Quiller"));
    EXPECT_EQ(readFile(appFolder() + "/qxhlp.html"), readFile(sourceDir() + "/app/qxhlp.html"));
    EXPECT_TRUE(readFile(appFolder() + "/libqxhook.so") == readFile(binDir() + "/libqxhook.so"));
    EXPECT_TRUE(processesOf(appFolder() + "/Quiller").empty()) << "not asked to run";
}

TEST_F(InstallerE2ETest, RejectAndCancelAskBeforeAbortingAndNoReturnsToTheDialog)
{
    startInstaller();
    press(waitForDialog(kInstallerTitle), "Return");
    const XWindow license = waitForDialog(kInstallerTitle);

    // "Reject", then No: the licence stays as it was.
    press(license, "Escape");
    // Escape on the licence is Reject, which raises the abort question; Escape there answers No.
    press(waitForDialog(kClass), "Escape");
    // The answer is awaited in the log before the licence is checked, so the check does not run
    // while the question is still open.
    ASSERT_TRUE(waitForLog("answer: no"));
    EXPECT_TRUE(session.viewable(license));
    // Then Yes: the installer ends and nothing was written.
    press(license, "Escape");
    press(waitForDialog(kClass), "Return");
    EXPECT_EQ(installer->waitForExit(15s), 0) << log();
    // One question for each Reject: the first answered No, the second Yes.
    EXPECT_EQ(countInLog("Are you sure you want to abort the installation?"), 2u);
    EXPECT_FALSE(fs::exists(appFolder()));

    // The file list's "Cancel" asks the same question.
    seen.clear();
    startInstaller();
    const XWindow fileList = goToFileList();
    press(fileList, "Escape");
    press(waitForDialog(kClass), "Escape");
    ASSERT_TRUE(waitForLog("answer: no"));
    EXPECT_TRUE(session.viewable(fileList));
    press(fileList, "Escape");
    press(waitForDialog(kClass), "Return");
    EXPECT_EQ(installer->waitForExit(15s), 0) << log();
    EXPECT_FALSE(fs::exists(appFolder()));
    EXPECT_FALSE(fs::exists(account.home + "/.local/share/applications/Scrivlet"));
}

TEST_F(InstallerE2ETest, WelcomeCancelEndsWithoutAQuestion)
{
    startInstaller();
    press(waitForDialog(kInstallerTitle), "Escape");
    EXPECT_EQ(installer->waitForExit(15s), 0) << log();
    // "question:" prefixes every question in the log, so its absence shows none was asked.
    EXPECT_EQ(log().find("question:"), std::string::npos);
    EXPECT_FALSE(fs::exists(appFolder()));
}

TEST_F(InstallerE2ETest, DamagedInstallerSaysWhyAndEnds)
{
    // The installer cut short in its package: refused before anything is written.
    const std::string bytes = readFile(installerCopy);
    // Dropping the last 1000 bytes cuts the package inside the copy short.
    std::ofstream(installerCopy, std::ios::binary | std::ios::trunc)
        << bytes.substr(0, bytes.size() - 1000);
    startInstaller();
    press(waitForDialog(kClass), "Return");
    // Exit code 1 marks the refusal, unlike the 0 of a finished or abandoned install.
    EXPECT_EQ(installer->waitForExit(15s), 1) << log();
    EXPECT_NE(log().find("The package is damaged"), std::string::npos) << log();
    EXPECT_FALSE(fs::exists(appFolder()));
}

TEST_F(InstallerE2ETest, ProgramInASystemFolderKeepsItsFilesInTheUsersFolder)
{
    // The Debian package's layout, in a folder that only root can write.
    const std::string prefix = session.file("system/usr");
    auto install = session.launch(
        {"cmake", "--install", binDir() + "/..", "--component", "deb", "--prefix", prefix},
        "install");
    ASSERT_TRUE(install);
    // Installing the component may take up to 120 s.
    ASSERT_EQ(install->waitForExit(120s), 0) << install->log();
    if (::geteuid() == 0)
        becomeOrdinaryUser(61012);
    else
        account.uid = ::geteuid();
    // Owned by the account and used as the working folder, so the program can be shown to leave it
    // empty.
    const std::string elsewhere = account.home + "/elsewhere";
    fs::create_directories(elsewhere);
    ASSERT_EQ(::chown(elsewhere.c_str(), account.uid, account.uid), 0);

    auto program = session.launch(asAccount({prefix + "/bin/scrivlet"}), "scrivlet",
                                  accountEnvironment(), elsewhere);
    ASSERT_TRUE(program);
    const std::string userFolder = account.home + "/.local/share/Scrivlet";
    EXPECT_TRUE(XSession::waitUntil([&] { return fs::exists(userFolder + "/qxdat.dbf"); }, 15s))
        << program->log();
    // Started by its command's name, its windows' class is the application's.
    EXPECT_TRUE(
        XSession::waitUntil([&] { return session.trayIconOf("Scrivlet").has_value(); }, 15s));
    EXPECT_EQ(readFile(userFolder + "/qxhlp.html"), readFile(sourceDir() + "/app/qxhlp.html"));
    // The program moves into its user folder even though it was started elsewhere.
    EXPECT_EQ(workingDirectoryOf(program->pid()), userFolder);
    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing in the folder it was started from";
    program->stop();
}

} // namespace

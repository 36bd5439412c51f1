// SPDX-License-Identifier: MIT
// An environment as a user builds and starts it: through the tray menu and the sheet, on a
// desktop of its own, starting a real program and opening a document with the handler the
// desktop associates with its type.
#include "environments/EnvironmentStore.h"
#include "tests/support/LaunchRecord.h"
#include "tests/support/StandInHandlers.h"
#include "tests/support/TrayDriver.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace std::chrono_literals;
using testsupport::RecordedLaunch;
using testsupport::XSession;
namespace fs = std::filesystem;

namespace {

class EnvironmentsE2ETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.ready()) << session.why();
        // A program of our own that records how it was started, in a folder with a space.
        fs::create_directories(m_tools);
        fs::copy_file(testsupport::recordLaunchScript(), m_program);
        fs::permissions(m_program, fs::perms::owner_all);
        // A document, and a stand-in viewer the desktop associates with its type.
        fs::create_directories(m_docs);
        std::ofstream(m_document) << "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\n";
        testsupport::StandInHandlers handlers(session.home() + "/.config",
                                              session.home() + "/.local/share");
        // xdg-open reads the Exec line word by word: the path must hold no space or quote.
        handlers.add("pdf-viewer", testsupport::recordLaunchScript() + " --viewer %f",
                     {"application/pdf"});
    }

    // Adds one application through the "Application properties" dialog; the focus is on
    // the page's "Add an application" button.
    void addApplication(const std::string& path, const std::string& commandLine,
                        const std::string& name)
    {
        session.key("space");
        ASSERT_TRUE(tray.waitForDialog("Application properties")) << quiller->log();
        session.type(path);
        session.key("Tab");
        session.key("Tab");
        session.type(commandLine);
        session.key("Tab");
        session.type(name);
        session.key("Return");
        ASSERT_TRUE(tray.waitForDialogGone("Application properties")) << quiller->log();
    }

    XSession session;
    testsupport::TrayDriver tray{session};
    std::unique_ptr<testsupport::Process> quiller;
    std::string m_record = session.file("launches.txt");
    std::string m_tools = session.file("my tools");
    std::string m_program = m_tools + "/recorder";
    std::string m_docs = session.file("docs");
    std::string m_document = m_docs + "/report.pdf";
};

TEST_F(EnvironmentsE2ETest, AnEnvironmentBuiltInTheSheetStartsItsProgramAndDocument)
{
    quiller = session.launchQuiller({{"SCRIVLET_RECORD", m_record}});
    ASSERT_TRUE(quiller);
    ASSERT_TRUE(tray.waitForIcon()) << quiller->log();

    // "Add &environment": the sheet opens on its first page, the name field first.
    ASSERT_TRUE(tray.choose("e"));
    ASSERT_TRUE(tray.waitForDialog("Environments")) << quiller->log();
    session.type("Bob's build");
    session.key("Tab");
    session.type("compile and read");
    session.key("Tab"); // the application list
    session.key("Tab"); // "Add an application"
    const std::string missing = session.file("gone") + "/program";
    addApplication(m_program, "file.txt and 'more'", "recorder");
    addApplication(missing, "", "missing");
    addApplication(m_document, "", "report");
    session.key("Tab"); // "Remove application"
    session.key("Tab"); // "Add environment"
    session.key("space");

    // What the sheet stored, read as the program reads it.
    environments::EnvironmentStore store([&] { return session.workDir() + "/qxdat.dbf"; });
    ASSERT_TRUE(XSession::waitUntil([&] { return store.list().valueOr({}).size() == 1; }, 5s))
        << quiller->log();
    EXPECT_EQ(store.list().valueOr({}).at(0).name, "Bob's build");
    EXPECT_EQ(
        store.applicationsOf(0).valueOr({}),
        (std::vector<environments::Application>{{"recorder", "file.txt and 'more'", m_program},
                                                {"missing", "", missing},
                                                {"report", "", m_document}}));

    // The list page, then Enter on the first row: the program and the document start, the
    // missing program is reported in between.
    session.key("ctrl+Tab");
    session.key("Down");
    session.key("Return");
    ASSERT_TRUE(tray.waitForDialog("Scrivlet")) << quiller->log();
    session.key("Return");
    const auto launches = testsupport::waitForLaunches(m_record, 2);
    ASSERT_EQ(launches.size(), 2u) << quiller->log();
    EXPECT_EQ(launches[0], (RecordedLaunch{m_tools, {"file.txt and 'more'"}}));
    EXPECT_EQ(launches[1], (RecordedLaunch{m_docs, {"--viewer", m_document}}));
    EXPECT_NE(quiller->log().find("Cannot start " + missing + ": it does not exist."),
              std::string::npos)
        << quiller->log();
    EXPECT_TRUE(tray.waitForDialogGone("Environments")) << "a launch closes the sheet";
    EXPECT_TRUE(quiller->running());
}

} // namespace

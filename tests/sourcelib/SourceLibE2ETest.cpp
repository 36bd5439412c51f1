// SPDX-License-Identifier: MIT
// The source library as a user keeps it: files added through the tray menu's sheet, opened
// in the desktop's text editor or with their associated application, and their folder shown
// in the file manager, each a stand-in registered with the desktop of the session.
#include "sourcelib/SourceLibStore.h"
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

class SourceLibE2ETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.ready()) << session.why();
        fs::create_directories(m_sources);
        std::ofstream(m_source) << "#include <list>\nint main() { return 0; }\n";
        std::ofstream(m_document) << "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\n";
        // xdg-open reads Exec lines word by word: the script's path holds no space.
        const std::string script = testsupport::recordLaunchScript();
        testsupport::StandInHandlers handlers(session.home() + "/.config",
                                              session.home() + "/.local/share");
        handlers.add("plain-editor", script + " --editor %f", {"text/plain"});
        handlers.add("pdf-viewer", script + " --viewer %f", {"application/pdf"});
        handlers.add("file-manager", script + " --files %f", {"inode/directory"});
    }

    // Fills the add page from its first field on and presses "Add".
    void addSource(const std::string& language, const std::string& category,
                   const std::string& path, bool associatedApplication)
    {
        session.type(language);
        session.key("Tab");
        session.type(category);
        session.key("Tab"); // description, left empty
        session.key("Tab");
        session.type(path);
        session.key("Tab"); // "Browse"
        session.key("Tab"); // "Add"
        if (associatedApplication) {
            session.key("Tab"); // "Text editor"
            session.key("Down");
            session.key("shift+Tab");
        }
        session.key("space");
    }

    std::vector<sourcelib::SourceEntry> stored()
    {
        sourcelib::SourceLibStore store([&] { return session.workDir() + "/qxdat.dbf"; });
        return store.list().valueOr({});
    }

    XSession session;
    testsupport::TrayDriver tray{session};
    std::unique_ptr<testsupport::Process> quiller;
    std::string m_record = session.file("launches.txt");
    std::string m_sources = session.file("my src");
    std::string m_source = m_sources + "/list.cpp";
    std::string m_document = m_sources + "/design.pdf";
};

TEST_F(SourceLibE2ETest, FilesOpenInTheEditorOrTheirApplicationAndTheirFolderIsShown)
{
    quiller = session.launchQuiller({{"SCRIVLET_RECORD", m_record}});
    ASSERT_TRUE(quiller);
    ASSERT_TRUE(tray.waitForIcon()) << quiller->log();

    // "Add to &source library".
    ASSERT_TRUE(tray.choose("s"));
    ASSERT_TRUE(tray.waitForDialog("Source library")) << quiller->log();
    addSource("C++", "util", m_source, false);
    ASSERT_TRUE(XSession::waitUntil([&] { return stored().size() == 1; }, 5s)) << quiller->log();
    addSource("Document", "design", m_document, true);
    ASSERT_TRUE(XSession::waitUntil([&] { return stored().size() == 2; }, 5s)) << quiller->log();
    const auto rows = stored();
    EXPECT_EQ(rows[0].fileName, "list.cpp");
    EXPECT_EQ(rows[0].openWith, "txt");
    EXPECT_EQ(rows[1].fileName, "design.pdf");
    EXPECT_EQ(rows[1].openWith, "assoc_app");

    // The list page; Enter on the first row opens it in the text editor, whatever its type,
    // and closes the sheet.
    session.key("ctrl+Tab");
    session.key("Down");
    session.key("Return");
    auto launches = testsupport::waitForLaunches(m_record, 1);
    ASSERT_EQ(launches.size(), 1u) << quiller->log();
    EXPECT_EQ(launches[0], (RecordedLaunch{m_sources, {"--editor", m_source}}));
    EXPECT_TRUE(tray.waitForDialogGone("Source library"));

    // "Vie&w current sources": the document opens with the application of its type.
    ASSERT_TRUE(tray.choose("w"));
    ASSERT_TRUE(tray.waitForDialog("Source library")) << quiller->log();
    session.key("Down");
    session.key("Down");
    session.key("Return");
    launches = testsupport::waitForLaunches(m_record, 2);
    ASSERT_EQ(launches.size(), 2u) << quiller->log();
    EXPECT_EQ(launches[1], (RecordedLaunch{m_sources, {"--viewer", m_document}}));
    EXPECT_TRUE(tray.waitForDialogGone("Source library"));

    // "Explore" shows the file's folder and leaves the sheet open.
    ASSERT_TRUE(tray.choose("w"));
    ASSERT_TRUE(tray.waitForDialog("Source library")) << quiller->log();
    session.key("Down");
    session.key("Tab"); // "Open source file"
    session.key("Tab"); // "Explore"
    session.key("space");
    launches = testsupport::waitForLaunches(m_record, 3);
    ASSERT_EQ(launches.size(), 3u) << quiller->log();
    EXPECT_EQ(launches[2], (RecordedLaunch{m_sources, {"--files", m_sources}}));
    EXPECT_TRUE(session.findDialog("Quiller", "Source library").has_value());
    session.key("Escape");
    EXPECT_TRUE(tray.waitForDialogGone("Source library"));
    EXPECT_TRUE(quiller->running());
}

} // namespace

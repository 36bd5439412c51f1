// SPDX-License-Identifier: MIT
// Every sheet a hot key opens, driven by the keyboard alone over a real editor: the focus
// starts in the list, Down and Enter do the page's work on the chosen row, Escape closes the
// sheet and gives the editor the foreground back.
#include "base/DataFile.h"
#include "base/Database.h"
#include "environments/EnvironmentStore.h"
#include "shortcuts/CShortcut.h"
#include "sourcelib/SourceLibStore.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace std::chrono_literals;
using testsupport::XSession;
using testsupport::XWindow;
namespace fs = std::filesystem;

namespace {

class SheetKeysE2ETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.ready()) << session.why();
        fs::create_directories(session.file("src"));
        std::ofstream(m_source) << "int main() { return 0; }\n";
        ASSERT_TRUE(base::createDatabase(m_dataFile).isOk());

        environments::EnvironmentStore environments([this] { return m_dataFile; });
        const base::Result<std::int64_t> environment =
            environments.add("terminal", "one xterm", {{"xterm", "", "/usr/bin/xterm"}});
        ASSERT_TRUE(environment) << environment.status().message();

        sourcelib::SourceLibStore sources([this] { return m_dataFile; });
        const base::Result<std::int64_t> source =
            sources.add({"C++", "util", "", m_source, sourcelib::kOpenWithTextEditor});
        ASSERT_TRUE(source) << source.status().message();

        shortcuts::CShortcut table(m_dataFile);
        auto item = std::make_unique<shortcuts::ShortcutItem>();
        item->shortcut = "br";
        item->text = "Best regards, Alex";
        ASSERT_TRUE(table.Add(std::move(item)));

        auto db = base::Database::open(m_dataFile);
        ASSERT_TRUE(db) << db.status().message();
        ASSERT_TRUE(db->execute("insert into Clipboard(c_id, c_text) values(0, 'first saved')"));
        ASSERT_TRUE(db->execute("insert into Clipboard(c_id, c_text) values(1, 'second saved')"));

        // Sources open in mousepad, a program of the user's choice; the history is loaded.
        const std::string preferences = session.preferencesFile();
        fs::create_directories(fs::path(preferences).parent_path());
        std::ofstream(preferences)
            << "[Prefrences]\nClipboardActive=1\nShortcutsCaseSensative=0\nClipboardMgrKeys=0\n"
               "EditorPath=/usr/bin/mousepad\nMaxClipboardItems=10\nAutoPasteShortcut=1\n"
               "database="
            << m_dataFile
            << "\nClipboardAutoSave=0\nLoadClipboardOnStartup=1\nUpgradeToShortcut=-1\n";
    }

    XWindow startApplication(const std::vector<std::string>& argv, const std::string& wmClass,
                             std::unique_ptr<testsupport::Process>& process)
    {
        process = session.launch(argv, wmClass);
        XWindow window = 0;
        EXPECT_TRUE(XSession::waitUntil(
            [&] {
                for (XWindow w : session.windowsOfClass(wmClass)) {
                    if (session.viewable(w))
                        window = w;
                }
                return window != 0;
            },
            20s))
            << wmClass << " did not show its window";
        return window;
    }

    // The editor for the sheets that insert text, a terminal for the others: GTK editors
    // take Ctrl+full-stop for their emoji chooser, which holds the keyboard.
    void start()
    {
        quiller = session.launchQuiller();
        ASSERT_TRUE(quiller);
        ASSERT_TRUE(
            XSession::waitUntil([&] { return session.trayIconOf("Quiller").has_value(); }, 15s))
            << quiller->log();
        terminal = startApplication({"xterm", "-T", "working-terminal"}, "xterm", terminalProcess);
        editor = startApplication({"mousepad", "--disable-server", session.file("notes.txt")},
                                  "mousepad", editorProcess);
        ASSERT_NE(terminal, 0u);
        ASSERT_NE(editor, 0u);
    }

    bool activeIs(XWindow window)
    {
        return XSession::waitUntil([&] { return session.activeWindow() == window; }, 3s);
    }

    bool workIn(XWindow window)
    {
        session.activate(window);
        return XSession::waitUntil([&] { return session.activeWindow() == window; }, 5s);
    }

    // Presses the hot key over the editor until the sheet shows, and waits until the sheet
    // has the keyboard. The hook comes back a moment after a sheet closes, so a key pressed
    // in that moment is pressed again, as a user would.
    std::optional<XWindow> openByKey(const std::string& keys, const std::string& title)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            session.key(keys);
            if (XSession::waitUntil(
                    [&] { return session.findDialog("Quiller", title).has_value(); }, 3s))
                break;
        }
        const std::optional<XWindow> sheet = session.findDialog("Quiller", title);
        if (sheet)
            XSession::waitUntil([&] { return session.focusWindow() == sheet; }, 3s);
        return sheet;
    }

    bool sheetGone(const std::string& title)
    {
        return XSession::waitUntil(
            [&] { return !session.findDialog("Quiller", title).has_value(); }, 5s);
    }

    std::optional<XWindow> windowTitled(const std::string& wmClass, const std::string& part)
    {
        for (XWindow w : session.windowsOfClass(wmClass)) {
            if (session.viewable(w) && session.title(w).find(part) != std::string::npos)
                return w;
        }
        return std::nullopt;
    }

    std::string editorText()
    {
        session.key("ctrl+a");
        session.key("ctrl+c");
        std::string text;
        XSession::waitUntil(
            [&] {
                text = session.clipboardText().value_or("");
                return !text.empty();
            },
            3s);
        session.key("End");
        return text;
    }

    XSession session;
    std::string m_dataFile = session.workDir() + "/qxdat.dbf";
    std::string m_source = session.file("src") + "/list.cpp";
    std::unique_ptr<testsupport::Process> quiller;
    std::unique_ptr<testsupport::Process> editorProcess;
    std::unique_ptr<testsupport::Process> terminalProcess;
    XWindow editor = 0;
    XWindow terminal = 0;
};

struct Sheet
{
    const char* keys;
    const char* title;
    bool overEditor; // else over the terminal
};
const Sheet kSheets[] = {{"ctrl+comma", "Shortcuts", true},
                         {"ctrl+period", "Source library", false},
                         {"ctrl+slash", "Environments", false},
                         {"ctrl+shift", "Clipboard", true}};

TEST_F(SheetKeysE2ETest, EscapeClosesEachSheetAndGivesTheForegroundBack)
{
    start();
    for (const Sheet& sheet : kSheets) {
        SCOPED_TRACE(sheet.title);
        const XWindow working = sheet.overEditor ? editor : terminal;
        ASSERT_TRUE(workIn(working));
        const std::optional<XWindow> shown = openByKey(sheet.keys, sheet.title);
        ASSERT_TRUE(shown) << quiller->log();
        EXPECT_EQ(session.focusWindow(), shown) << "the sheet does not have the keyboard";
        session.key("Escape");
        EXPECT_TRUE(sheetGone(sheet.title));
        EXPECT_TRUE(activeIs(working)) << "the foreground is not given back";
    }
    EXPECT_TRUE(quiller->running());
}

TEST_F(SheetKeysE2ETest, DownAndEnterDoTheWorkOfEachSheet)
{
    start();

    // Ctrl+comma: the shortcut's text is inserted; the editor has the foreground and pastes it.
    ASSERT_TRUE(workIn(editor));
    ASSERT_TRUE(openByKey("ctrl+comma", "Shortcuts")) << quiller->log();
    session.key("Down");
    session.key("Return");
    EXPECT_TRUE(sheetGone("Shortcuts"));
    ASSERT_TRUE(activeIs(editor)) << "the editor is not back in the foreground";
    session.key("ctrl+v");
    EXPECT_EQ(editorText(), "Best regards, Alex");

    // Ctrl+full-stop: the source file opens in the chosen editor.
    ASSERT_TRUE(workIn(terminal));
    ASSERT_TRUE(openByKey("ctrl+period", "Source library")) << quiller->log();
    session.key("Down");
    session.key("Return");
    EXPECT_TRUE(sheetGone("Source library"));
    EXPECT_TRUE(
        XSession::waitUntil([&] { return windowTitled("mousepad", "list.cpp").has_value(); }, 20s))
        << "the source file was not opened";

    // Ctrl+slash: the environment starts a second xterm.
    const auto xterms = [&] {
        std::size_t shown = 0;
        for (XWindow w : session.windowsOfClass("xterm"))
            shown += session.viewable(w) ? 1 : 0;
        return shown;
    };
    ASSERT_EQ(xterms(), 1u);
    ASSERT_TRUE(workIn(terminal));
    ASSERT_TRUE(openByKey("ctrl+slash", "Environments")) << quiller->log();
    session.key("Down");
    session.key("Return");
    EXPECT_TRUE(sheetGone("Environments"));
    EXPECT_TRUE(XSession::waitUntil([&] { return xterms() == 2; }, 20s))
        << "the environment did not start";

    // The manager's chord: Home chooses the oldest item, Enter pastes it into the editor.
    ASSERT_TRUE(workIn(editor));
    session.key("ctrl+a");
    session.key("BackSpace");
    ASSERT_TRUE(openByKey("ctrl+shift", "Clipboard")) << quiller->log();
    session.key("Home");
    session.key("Return");
    EXPECT_TRUE(sheetGone("Clipboard"));
    ASSERT_TRUE(activeIs(editor));
    EXPECT_TRUE(XSession::waitUntil([&] { return editorText() == "first saved"; }, 5s));
    EXPECT_TRUE(quiller->running());
}

// The shortcut list found by typing, with the keyboard alone: Enter with no match does
// nothing and the sheet stays, Escape empties the filter and the sheet still stays, a few
// letters of a row's text leave its row chosen, Enter inserts it.
TEST_F(SheetKeysE2ETest, TypingFiltersTheShortcutListAndEnterInsertsTheMatch)
{
    shortcuts::CShortcut table(m_dataFile);
    const std::pair<const char*, const char*> more[] = {
        {"sig", "Kind regards, Alex"}, {"ty", "Thank you!"}, {"sel", "select * from orders"}};
    for (const auto& [key, text] : more) {
        auto item = std::make_unique<shortcuts::ShortcutItem>();
        item->shortcut = key;
        item->text = text;
        ASSERT_TRUE(table.Add(std::move(item)));
    }
    start();
    ASSERT_TRUE(workIn(editor));
    const std::optional<XWindow> shown = openByKey("ctrl+comma", "Shortcuts");
    ASSERT_TRUE(shown) << quiller->log();
    ASSERT_TRUE(session.type("zzz"));
    session.key("Return");
    session.key("Escape");
    // The fence: a key typed now still reaches the sheet.
    ASSERT_TRUE(session.type("KIND"));
    EXPECT_EQ(session.findDialog("Quiller", "Shortcuts"), shown)
        << "Enter with no match, or Escape on a filter, closed the sheet";
    session.key("Return");
    EXPECT_TRUE(sheetGone("Shortcuts"));
    ASSERT_TRUE(activeIs(editor)) << "the editor is not back in the foreground";
    session.key("ctrl+v");
    EXPECT_EQ(editorText(), "Kind regards, Alex");
}

} // namespace

// SPDX-License-Identifier: MIT
// The clipboard manager as a user meets it: copies with Ctrl+C in real editors, the paste
// keys over the editor, items pasted back into it, promotion to a shortcut that then
// expands, and the clipboard kept alive when the copying program exits.
#include "base/DataFile.h"
#include "base/Database.h"
#include "platform/Clipboard.h"
#include "tests/support/CountOf.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

using namespace std::chrono_literals;
using testsupport::countOf;
using testsupport::XSession;
using testsupport::XWindow;

namespace {

// Keeps every core busy while it lives.
class CpuLoad
{
public:
    CpuLoad()
    {
        const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i)
            m_threads.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~CpuLoad()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }
    CpuLoad(const CpuLoad&) = delete;
    CpuLoad& operator=(const CpuLoad&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

class ClipboardE2ETest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.ready()) << session.why();
        dataFile = session.workDir() + "/qxdat.dbf";
    }

    void writePreferences(int maxItems, int upgrade, int loadOnStart)
    {
        const std::string path = session.preferencesFile();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream file(path);
        file << "[Prefrences]\nClipboardActive=1\nShortcutsCaseSensative=0\n"
                "ClipboardMgrKeys=0\nEditorPath=notepad\nMaxClipboardItems="
             << maxItems << "\nAutoPasteShortcut=1\ndatabase=" << dataFile
             << "\nClipboardAutoSave=0\nLoadClipboardOnStartup=" << loadOnStart
             << "\nUpgradeToShortcut=" << upgrade << "\n";
    }

    void saveHistory(const std::vector<std::string>& texts)
    {
        ASSERT_TRUE(base::createDatabase(dataFile).isOk());
        auto db = base::Database::open(dataFile);
        ASSERT_TRUE(db.isOk()) << db.status().message();
        std::int64_t id = 0;
        for (const std::string& text : texts)
            ASSERT_TRUE(
                db->execute("insert into Clipboard(c_id, c_text) values(?, ?)", {id++, text})
                    .isOk());
    }

    void startQuiller()
    {
        quiller = session.launchQuiller({{"QT_LOGGING_RULES", "scrivlet.clipboard.debug=true"}});
        ASSERT_TRUE(quiller);
        ASSERT_TRUE(
            XSession::waitUntil([&] { return session.trayIconOf("Quiller").has_value(); }, 15s))
            << quiller->log();
    }

    XWindow startEditor(const std::vector<std::string>& argv, const std::string& wmClass,
                        std::unique_ptr<testsupport::Process>& process)
    {
        process = session.launch(argv, wmClass);
        std::optional<XWindow> window;
        EXPECT_TRUE(XSession::waitUntil(
            [&] {
                const auto windows = session.windowsOfClass(wmClass);
                for (XWindow w : windows) {
                    if (session.viewable(w))
                        window = w;
                }
                return window.has_value();
            },
            20s))
            << wmClass << " did not show its window";
        if (window) {
            EXPECT_TRUE(focusOn(*window));
        }
        return window.value_or(0);
    }

    bool focusOn(XWindow window)
    {
        session.activate(window);
        return XSession::waitUntil([&] { return session.activeWindow() == window; }, 5s);
    }

    // Replaces the editor's whole text by typing.
    void setText(const std::string& text)
    {
        session.key("ctrl+a");
        session.key("BackSpace");
        if (!text.empty())
            session.type(text);
    }

    // Ctrl+C over the whole text, then longer than the copy window, so that the next copy is
    // a copy of its own.
    void copyAll()
    {
        session.key("ctrl+a");
        session.key("ctrl+c");
        std::this_thread::sleep_for(350ms);
    }

    std::string editorText()
    {
        copyAll();
        return session.clipboardText().value_or("<no clipboard text>");
    }

    // Holds the keys down long enough for the server to repeat them.
    void holdKeys(const std::string& keys, std::chrono::milliseconds duration)
    {
        auto down = session.launch({"xdotool", "keydown", keys}, "xdotool-down");
        down->waitForExit(5s);
        std::this_thread::sleep_for(duration);
        auto up = session.launch({"xdotool", "keyup", keys}, "xdotool-up");
        up->waitForExit(5s);
    }

    // A left click on the tray icon toggles the tool between enabled and disabled.
    bool clickTrayIcon()
    {
        const auto icon = session.trayIconOf("Quiller");
        const auto box = icon ? session.geometry(*icon) : std::nullopt;
        if (!box || !session.click(box->centreX(), box->centreY(), 1))
            return false;
        // Clicks on the icon come in quick succession; let this one end before the next.
        std::this_thread::sleep_for(600ms);
        return true;
    }

    std::optional<XWindow> sheet() const { return session.findDialog("Quiller", "Clipboard"); }

    // Presses the paste keys over the editor and waits for the sheet. The keyboard hook is
    // installed again only once the previous sheet's paste-back has finished, so keys
    // pressed in that moment go unseen, as they would for a user: press them again then.
    bool openSheet(const std::string& keys = "ctrl+shift")
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            session.key(keys);
            if (XSession::waitUntil([&] { return sheet().has_value(); }, 2s))
                return true;
        }
        return false;
    }

    // Picks the row with the keyboard and pastes it into editor.
    void pasteRow(XWindow editor, int row)
    {
        const int pastedBefore = pastes();
        ASSERT_TRUE(openSheet()) << quiller->log();
        const XWindow shown = *sheet();
        ASSERT_TRUE(XSession::waitUntil([&] { return session.focusWindow() == shown; }, 3s))
            << "the sheet does not have the keyboard focus";
        session.key("Home");
        for (int i = 0; i < row; ++i)
            session.key("Down");
        session.key("Return");
        if (!XSession::waitUntil([&] { return !sheet().has_value(); }, 5s)) {
            session.screenshot("/tmp/e2e-sheet.png");
            FAIL() << "the sheet stays";
        }
        ASSERT_TRUE(XSession::waitUntil([&] { return session.activeWindow() == editor; }, 3s))
            << "the editor is not back in the foreground";
        // The editor has fetched the item: keys typed from now on come after it.
        ASSERT_TRUE(XSession::waitUntil([&] { return pastes() > pastedBefore; }, 5s))
            << "the item was not pasted";
    }

    int pastes() const
    {
        const std::string log = quiller->log();
        int count = 0;
        for (std::size_t at = log.find("clipboard: pasted"); at != std::string::npos;
             at = log.find("clipboard: pasted", at + 1))
            ++count;
        return count;
    }

    void TearDown() override
    {
        if (HasFailure() && quiller)
            std::cerr << "Quiller's log:\n" << quiller->log() << std::endl;
    }

    XSession session;
    std::string dataFile;
    std::unique_ptr<testsupport::Process> quiller;
};

TEST_F(ClipboardE2ETest, CopiesPasteBackPromotionAndTakeOver)
{
    writePreferences(5, 2, 1);
    saveHistory({"saved 0", "saved 1"});
    startQuiller();
    std::unique_ptr<testsupport::Process> gtkEditor;
    const XWindow editor = startEditor({"mousepad", "--disable-server", session.file("notes.txt")},
                                       "Mousepad", gtkEditor);
    ASSERT_NE(editor, 0u);

    // The history saved in the data file was loaded at start-up.
    setText("X:");
    pasteRow(editor, 0);
    EXPECT_EQ(editorText(), "X:saved 0");

    // Each Ctrl+C adds one item; with the bound at 5 the oldest go.
    for (const char* text : {"c1", "c2", "c3", "c4"}) {
        setText(text);
        copyAll();
    }
    setText("|");
    for (int row = 0; row < 5; ++row)
        pasteRow(editor, row);
    EXPECT_EQ(editorText(), "|X:saved 0c1c2c3c4");

    // Ctrl+Alt is not the chosen pair; Escape closes the sheet and leaves the clipboard.
    const std::size_t ignoredPairs = countOf(quiller->log(), "paste keys ignored: not the chosen");
    session.key("ctrl+alt");
    ASSERT_TRUE(XSession::waitUntil(
        [&] {
            return countOf(quiller->log(), "paste keys ignored: not the chosen") > ignoredPairs;
        },
        5s))
        << quiller->log();
    EXPECT_FALSE(sheet().has_value());
    const auto before = session.clipboardText();
    ASSERT_TRUE(openSheet());
    session.key("Escape");
    ASSERT_TRUE(XSession::waitUntil([&] { return !sheet().has_value(); }, 5s));
    EXPECT_EQ(session.clipboardText(), before);

    // Ctrl+C held down until the key repeats adds one item; while disabled at the tray
    // neither copies nor the paste keys do anything.
    ASSERT_TRUE(focusOn(editor));
    setText("held");
    session.key("ctrl+a");
    holdKeys("ctrl+c", 1500ms);
    std::this_thread::sleep_for(350ms);
    ASSERT_TRUE(clickTrayIcon());
    ASSERT_TRUE(focusOn(editor));
    setText("while disabled");
    copyAll();
    // While disabled the hook is removed and the program hears nothing. Enabled again, the
    // pair that is not the chosen one is the fence: had the press been reported, it would
    // have been handled before it.
    const std::size_t opened = countOf(quiller->log(), "paste keys over window");
    session.key("ctrl+shift");
    ASSERT_TRUE(clickTrayIcon());
    ASSERT_TRUE(focusOn(editor));
    const std::size_t ignoredLater = countOf(quiller->log(), "paste keys ignored: not the chosen");
    session.key("ctrl+alt");
    ASSERT_TRUE(XSession::waitUntil(
        [&] {
            return countOf(quiller->log(), "paste keys ignored: not the chosen") > ignoredLater;
        },
        5s))
        << quiller->log();
    EXPECT_FALSE(sheet().has_value());
    EXPECT_EQ(countOf(quiller->log(), "paste keys over window"), opened);
    setText("");
    pasteRow(editor, 3);
    pasteRow(editor, 4);
    EXPECT_EQ(editorText(), "|X:saved 0c1c2c3c4held");

    // The second paste-back of an item promotes it to a shortcut, which then expands.
    ASSERT_TRUE(focusOn(editor));
    setText("alpha beta");
    copyAll();
    setText("");
    pasteRow(editor, 4);
    pasteRow(editor, 4);
    session.type(" alp");
    session.key("ctrl+grave");
    EXPECT_TRUE(
        XSession::waitUntil([&] { return editorText() == "alpha betaalpha beta alpha beta"; }, 5s))
        << editorText();

    // A copy in a program that then exits stays on the clipboard.
    std::unique_ptr<testsupport::Process> qtEditor;
    const XWindow other =
        startEditor({"featherpad", session.file("other.txt")}, "featherpad", qtEditor);
    ASSERT_NE(other, 0u);
    session.type("vanishing text");
    copyAll();
    qtEditor->signal(SIGKILL);
    qtEditor->waitForExit(5s);
    EXPECT_TRUE(XSession::waitUntil(
        [&] { return session.clipboardText() == std::optional<std::string>("vanishing text"); },
        3s))
        << "clipboard: " << session.clipboardText().value_or("<none>");

    // A text its owner marks secret is never recorded; an unmarked one is.
    ASSERT_TRUE(focusOn(editor));
    setenv("DISPLAY", session.display().c_str(), 1);
    const auto passwordManager = platform::createClipboard();
    session.key("End");
    ASSERT_TRUE(passwordManager->setText("hunter2", platform::Clipboard::Content::Transient));
    session.key("ctrl+c");
    std::this_thread::sleep_for(600ms);
    ASSERT_TRUE(passwordManager->setText("public text"));
    session.key("ctrl+c");
    std::this_thread::sleep_for(600ms);
    setText("");
    pasteRow(editor, 4);
    pasteRow(editor, 3);
    EXPECT_EQ(editorText(), "public textvanishing text");
}

TEST_F(ClipboardE2ETest, NoCopyLostAndNoWrongPasteWithEveryCoreBusy)
{
    writePreferences(10, -1, 0);
    saveHistory({});
    startQuiller();
    std::unique_ptr<testsupport::Process> gtkEditor;
    const XWindow editor = startEditor({"mousepad", "--disable-server", session.file("load.txt")},
                                       "Mousepad", gtkEditor);
    ASSERT_NE(editor, 0u);

    CpuLoad load;
    const std::vector<std::string> texts{"first copy", "second copy", "third copy", "fourth copy",
                                         "fifth copy"};
    for (const std::string& text : texts) {
        setText(text);
        copyAll();
    }
    setText("|");
    std::string expected = "|";
    for (int row = 0; row < static_cast<int>(texts.size()); ++row) {
        pasteRow(editor, row);
        expected += texts[static_cast<std::size_t>(row)];
    }
    EXPECT_EQ(editorText(), expected);
}

} // namespace

// SPDX-License-Identifier: MIT
// The clipboard manager as a user meets it: copies with Ctrl+C in real editors, the paste
// keys over the editor, items pasted back into it, promotion to a shortcut that then
// expands, and the clipboard kept alive when the copying program exits. Each test seeds the
// history it needs in the data file and reads the history back from it after quitting.
#include "platform/Clipboard.h"
#include "tests/clipboard/ClipboardE2EFixture.h"
#include "tests/clipboard/SqlHistory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

using namespace std::chrono_literals;
using testsupport::savedHistory;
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

class ClipboardE2ETest : public testsupport::ClipboardE2EFixture
{
public:
    using ClipboardE2EFixture::App;
    using ClipboardE2EFixture::editorText;
    using ClipboardE2EFixture::session;
};

using History = std::vector<std::string>;

TEST_F(ClipboardE2ETest, TheHistorySavedInTheDataFileIsThereAtStartUp)
{
    ASSERT_NO_FATAL_FAILURE(startWith({.maxItems = 5, .loadOnStartup = true, .autoSave = false},
                                      {"saved 0", "saved 1"}));
    setText("X:");
    ASSERT_NO_FATAL_FAILURE(pasteRow(0));
    ASSERT_NO_FATAL_FAILURE(pasteRow(1));
    EXPECT_EQ(editorText(), "X:saved 0saved 1");
}

TEST_F(ClipboardE2ETest, EachCopyAddsOneItemAndTheBoundDropsTheOldest)
{
    ASSERT_NO_FATAL_FAILURE(startWith({.maxItems = 5}, {"saved 0", "saved 1"}));
    for (const char* text : {"c1", "c2", "c3", "c4"})
        ASSERT_NO_FATAL_FAILURE(copyIntoHistory(text));
    // Oldest first: one saved item made room for the four copies.
    setText("|");
    for (int row = 0; row < 5; ++row)
        ASSERT_NO_FATAL_FAILURE(pasteRow(row));
    // A paste-back is no copy of the user's: the history is as the copies left it.
    ASSERT_NO_FATAL_FAILURE(quitQuiller());
    EXPECT_EQ(savedHistory(dataFile), (History{"saved 1", "c1", "c2", "c3", "c4"}));
    EXPECT_EQ(editorText(), "|saved 1c1c2c3c4");
}

// Another program copies while the manager is open over a full history: the oldest item goes
// and the others move down one place, but the row the user found still pastes its own item.
TEST_F(ClipboardE2ETest, ACopyWhileTheManagerIsOpenLeavesTheFoundRowItsOwnItem)
{
    ASSERT_NO_FATAL_FAILURE(startWith({.maxItems = 3, .autoSave = false, .recordEveryChange = true},
                                      {"alpha", "beta", "gamma"}));
    ASSERT_TRUE(session.type("X:"));
    const std::size_t pastedBefore = pastes();
    ASSERT_NO_FATAL_FAILURE(openSheetForKeys());
    ASSERT_TRUE(session.type("BET"));
    const std::size_t added = logCount("recorded a clipboard change");
    std::ofstream(session.file("copied.txt")) << "delta";
    apps.push_back(session.launch(
        {"xclip", "-quiet", "-selection", "clipboard", "-i", session.file("copied.txt")}, "xclip"));
    ASSERT_TRUE(logGrows("recorded a clipboard change", added)) << quiller->log();
    ASSERT_TRUE(sheet().has_value());
    session.key("Return");
    ASSERT_NO_FATAL_FAILURE(waitForPasteBack(pastedBefore));
    EXPECT_EQ(editorText(), "X:beta");
}

// Ctrl+C on a row of the manager copies its whole item, not the row's one-line preview.
TEST_F(ClipboardE2ETest, CtrlCInTheManagerCopiesTheWholeItem)
{
    ASSERT_NO_FATAL_FAILURE(
        startWith({.maxItems = 5, .autoSave = false}, {"first line\nsecond line", "other"}));
    ASSERT_NO_FATAL_FAILURE(openSheetForKeys());
    ASSERT_TRUE(session.type("SECOND"));
    session.key("ctrl+c");
    ASSERT_TRUE(XSession::waitUntil(
        [&] {
            return session.clipboardText() == std::optional<std::string>("first line\nsecond line");
        },
        std::chrono::seconds(5)))
        << session.clipboardText().value_or("<no clipboard text>");
    session.key("Escape");
    session.key("Escape");
    ASSERT_TRUE(XSession::waitUntil([&] { return !sheet().has_value(); }, std::chrono::seconds(5)));
    ASSERT_TRUE(focusOn(editor));
    session.key("ctrl+v");
    EXPECT_EQ(editorText(), "first line\nsecond line");
}

// Where the item found by typing is pasted: an application, and how its text is read back.
struct PasteTarget
{
    const char* name;
    // Nothing for the fixture's editor.
    std::function<std::optional<ClipboardE2ETest::App>(XSession&)> app;
    // What the application holds now, read back without changing it.
    std::function<std::string(ClipboardE2ETest&)> text;
};

class FindAndPasteE2ETest : public ClipboardE2ETest,
                            public ::testing::WithParamInterface<PasteTarget>
{
};

TEST_P(FindAndPasteE2ETest, TypingInTheManagerFindsTheNewestMatchingItemAndEnterPastesIt)
{
    ASSERT_NO_FATAL_FAILURE(startWith({.maxItems = 200, .autoSave = false},
                                      testsupport::sqlHistory(), GetParam().app(session)));
    // Each application starts empty.
    ASSERT_TRUE(session.type("X:"));

    const std::size_t pastedBefore = pastes();
    ASSERT_NO_FATAL_FAILURE(openSheetForKeys());
    ASSERT_TRUE(session.type("sql"));
    session.key("Return");
    ASSERT_NO_FATAL_FAILURE(waitForPasteBack(pastedBefore));
    EXPECT_EQ(GetParam().text(*this), "X:" + testsupport::kNewestSqlItem);
}

// xterm pastes through its selection (Shift+Insert); cat writes each line it is given to a
// file once Return ends the line.
std::string terminalText(ClipboardE2ETest& test)
{
    test.session.key("Return");
    const std::string file = test.session.file("typed.txt");
    std::string text;
    XSession::waitUntil(
        [&] {
            std::ifstream in(file);
            std::getline(in, text);
            return !text.empty();
        },
        std::chrono::seconds(5));
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Applications, FindAndPasteE2ETest,
    ::testing::Values(PasteTarget{"Mousepad", [](XSession&) { return std::nullopt; },
                                  [](ClipboardE2ETest& test) { return test.editorText(); }},
                      PasteTarget{"FeatherPad",
                                  [](XSession& session) {
                                      return std::optional(ClipboardE2ETest::App{
                                          {"featherpad", session.file("notes.txt")}, "featherpad"});
                                  },
                                  [](ClipboardE2ETest& test) { return test.editorText(); }},
                      PasteTarget{"XTerm",
                                  [](XSession& session) {
                                      return std::optional(ClipboardE2ETest::App{
                                          {"xterm", "-u8", "-e", "sh", "-c",
                                           "exec cat > '" + session.file("typed.txt") + "'"},
                                          "XTerm"});
                                  },
                                  terminalText}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ClipboardE2ETest, TheWrongPairOpensNothingAndEscapeLeavesTheClipboard)
{
    ASSERT_NO_FATAL_FAILURE(startWith({}, {"saved 0"}));
    ASSERT_NO_FATAL_FAILURE(copyIntoHistory("on the clipboard"));
    ASSERT_NO_FATAL_FAILURE(pressTheWrongPair());
    EXPECT_FALSE(sheet().has_value());
    ASSERT_TRUE(openSheet()) << quiller->log();
    session.key("Escape");
    ASSERT_TRUE(XSession::waitUntil([&] { return !sheet().has_value(); }, 5s));
    ASSERT_TRUE(XSession::waitUntil([&] { return session.activeWindow() == editor; }, 5s));
    EXPECT_EQ(session.clipboardText(), std::optional<std::string>("on the clipboard"));
    EXPECT_EQ(pastes(), 0u);
}

// The editor the paste keys were pressed in closes while the sheet is open: the chosen item
// stays on the clipboard and is pasted nowhere, not into the editor that has the focus
// once the sheet is gone.
TEST_F(ClipboardE2ETest, AnItemChosenForAnEditorThatClosedMeanwhileIsPastedNowhere)
{
    ASSERT_NO_FATAL_FAILURE(startWith({}, {"saved 0"}));
    const XWindow closing = editor;
    const XWindow other = startApp({"featherpad", session.file("other.txt")}, "featherpad");
    ASSERT_NE(other, 0u);
    ASSERT_TRUE(session.type("other:"));
    ASSERT_TRUE(focusOn(closing));

    ASSERT_NO_FATAL_FAILURE(openSheetForKeys());
    apps.front()->stop();
    ASSERT_TRUE(XSession::waitUntil([&] { return !session.viewable(closing); }, 5s));
    const std::size_t notBack = logCount("the application did not come back to the foreground");
    session.key("Home");
    session.key("Return");
    ASSERT_TRUE(logGrows("the application did not come back to the foreground", notBack))
        << quiller->log();
    EXPECT_EQ(pastes(), 0u);
    EXPECT_EQ(session.clipboardText(), std::optional<std::string>("saved 0"));
    ASSERT_TRUE(focusOn(other));
    EXPECT_EQ(editorText(), "other:");
}

TEST_F(ClipboardE2ETest, ACopyKeyHeldUntilItRepeatsAddsOneItem)
{
    ASSERT_NO_FATAL_FAILURE(startWith({}, {"saved 0"}));
    setText("held");
    session.key("ctrl+a");
    holdKeys("ctrl+c", 1500ms);
    ASSERT_TRUE(logGrows("added a copy to the history", 0)) << quiller->log();
    letTheCopyWindowEnd();
    // The next copy is the fence: the repeats were all handled before it.
    ASSERT_NO_FATAL_FAILURE(copyIntoHistory("after"));
    EXPECT_EQ(logCount("added a copy to the history"), 2u);
    ASSERT_NO_FATAL_FAILURE(quitQuiller());
    EXPECT_EQ(savedHistory(dataFile), (History{"saved 0", "held", "after"}));
}

TEST_F(ClipboardE2ETest, WhileDisabledAtTheTrayNeitherCopiesNorThePasteKeysDoAnything)
{
    ASSERT_NO_FATAL_FAILURE(startWith({}, {"saved 0"}));
    ASSERT_NO_FATAL_FAILURE(toggleAtTheTray(false));
    ASSERT_TRUE(focusOn(editor));
    setText("while disabled");
    copyAll();
    session.key("ctrl+shift");
    ASSERT_NO_FATAL_FAILURE(toggleAtTheTray(true));
    ASSERT_TRUE(focusOn(editor));
    // While disabled the hook is removed and the program hears nothing. Enabled again, the
    // pair that is not the chosen one is the fence: had the presses been reported, they
    // would have been handled before it.
    ASSERT_NO_FATAL_FAILURE(pressTheWrongPair());
    EXPECT_FALSE(sheet().has_value());
    EXPECT_EQ(logCount("paste keys over window"), 0u);
    EXPECT_EQ(logCount("added a copy to the history"), 0u);

    // And both work again.
    ASSERT_NO_FATAL_FAILURE(copyIntoHistory("enabled again"));
    setText("");
    ASSERT_NO_FATAL_FAILURE(pasteRow(0));
    ASSERT_NO_FATAL_FAILURE(quitQuiller());
    EXPECT_EQ(savedHistory(dataFile), (History{"saved 0", "enabled again"}));
    EXPECT_EQ(editorText(), "saved 0");
}

TEST_F(ClipboardE2ETest, TheSecondPasteBackPromotesAnItemToAShortcutThatExpands)
{
    ASSERT_NO_FATAL_FAILURE(startWith({.upgradeToShortcut = 2}, {"saved 0", "alpha beta"}));
    setText("");
    ASSERT_NO_FATAL_FAILURE(pasteRow(1));
    ASSERT_NO_FATAL_FAILURE(pasteRow(1));
    EXPECT_EQ(logCount("promoted a clipboard item to the shortcut"), 1u);
    session.type(" alp");
    // The text is read once the expansion is over: a copy of all of it made meanwhile would
    // select what the expansion then replaces.
    ASSERT_TRUE(testsupport::pressResolveHotKey(session, *quiller)) << quiller->log();
    EXPECT_EQ(logCount("resolution done: expanded"), 1u);
    EXPECT_EQ(editorText(), "alpha betaalpha beta alpha beta");
}

TEST_F(ClipboardE2ETest, ACopyInAProgramThatThenExitsStaysOnTheClipboard)
{
    ASSERT_NO_FATAL_FAILURE(startWith({}, {}));
    const XWindow other = startApp({"featherpad", session.file("other.txt")}, "featherpad");
    ASSERT_NE(other, 0u);
    const std::size_t added = logCount("added a copy to the history");
    session.type("vanishing text");
    copyAll();
    ASSERT_TRUE(logGrows("added a copy to the history", added));
    apps.back()->signal(SIGKILL);
    apps.back()->waitForExit(5s);
    EXPECT_TRUE(XSession::waitUntil(
        [&] { return session.clipboardText() == std::optional<std::string>("vanishing text"); },
        3s))
        << "clipboard: " << session.clipboardText().value_or("<none>");
    EXPECT_EQ(logCount("took over the clipboard from an application that exited"), 1u);
    ASSERT_NO_FATAL_FAILURE(quitQuiller());
    EXPECT_EQ(savedHistory(dataFile), History{"vanishing text"});
}

TEST_F(ClipboardE2ETest, ATextItsOwnerMarksSecretIsNeverRecordedAnUnmarkedOneIs)
{
    ASSERT_NO_FATAL_FAILURE(startWith({}, {"saved 0"}));
    setenv("DISPLAY", session.display().c_str(), 1);
    const auto passwordManager = platform::createClipboard();
    // Nothing selected: the editor's Ctrl+C copies nothing, and the copy is the password
    // manager's.
    session.key("End");
    const std::size_t secrets = logCount("a text marked secret was not kept");
    ASSERT_TRUE(passwordManager->setText("hunter2", platform::Clipboard::Content::Transient));
    session.key("ctrl+c");
    ASSERT_TRUE(logGrows("a text marked secret was not kept", secrets)) << quiller->log();
    letTheCopyWindowEnd();
    const std::size_t added = logCount("added a copy to the history");
    ASSERT_TRUE(passwordManager->setText("public text"));
    session.key("ctrl+c");
    ASSERT_TRUE(logGrows("added a copy to the history", added)) << quiller->log();
    EXPECT_EQ(logCount("added a copy to the history"), 1u);
    setText("");
    ASSERT_NO_FATAL_FAILURE(pasteRow(1));
    ASSERT_NO_FATAL_FAILURE(quitQuiller());
    EXPECT_EQ(savedHistory(dataFile), (History{"saved 0", "public text"}));
    EXPECT_EQ(editorText(), "public text");
}

TEST_F(ClipboardE2ETest, NoCopyLostAndNoWrongPasteWithEveryCoreBusy)
{
    ASSERT_NO_FATAL_FAILURE(startWith({.loadOnStartup = false, .autoSave = false}, {}));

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
        ASSERT_NO_FATAL_FAILURE(pasteRow(row));
        expected += texts[static_cast<std::size_t>(row)];
    }
    EXPECT_EQ(editorText(), expected);
}

} // namespace

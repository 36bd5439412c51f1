// SPDX-License-Identifier: MIT
// Quiller in a browser's text field, as a user meets it: abbreviations expanded into a
// textarea among the browser's own Ctrl+Shift+arrow selections and clicks, a Ctrl+C entering
// the clipboard history, and an item pasted back from the manager with Enter. The page shows
// the textarea's value in its title, so every result is read back from the page itself.
#include "tests/clipboard/SqlHistory.h"
#include "tests/shortcuts/PlaceholderWalk.h"
#include "tests/support/BrowserField.h"
#include "tests/support/CountOf.h"
#include "tests/support/DataFileSeed.h"
#include "tests/support/QuillerSteps.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

using namespace std::chrono_literals;
using testsupport::Process;
using testsupport::XSession;
using testsupport::XWindow;

namespace {

using testsupport::writeFile;

using testsupport::countOf;

using testsupport::textareaValueOfTitle;

const char* const kUserText = "what the user copied";
const char* const kMultiLine = "premi\u00e8re ligne\n\u65e5\u672c\u8a9e, second line";

class BrowserE2ETest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(session.ready()) << session.why(); }

    void TearDown() override
    {
        if (HasFailure()) {
            session.screenshot(session.file("failure.png"));
            std::cerr << "page title: " << session.title(browserWindow) << '\n';
            if (quiller)
                std::cerr << "Quiller's log:\n" << quiller->log() << '\n';
        }
    }

    // The shortcuts every walk uses; a clipboard history when given, loaded at start-up.
    void prepare(const std::vector<std::string>& history = {})
    {
        const std::string data = session.workDir() + "/qxdat.dbf";
        ASSERT_NO_FATAL_FAILURE(
            testsupport::seedDataFile(data,
                                      {
                                          {"abc", "Alpha Beta Gamma"},
                                          {"mlu", kMultiLine},
                                          {"qt", "quoted 'text'"},
                                          {"pc", "<p>#{cursor}</p>"},
                                          {"sq", "select * from t where id = '#{clipboard}'"},
                                          {"td", "#{date:yyyy-MM-dd}"},
                                      },
                                      history));
        testsupport::writePreferencesFile(
            session.preferencesFile(),
            "[Prefrences]\nClipboardActive=1\nShortcutsCaseSensative=0\n"
            "ClipboardMgrKeys=0\nMaxClipboardItems=" +
                std::to_string(std::max<std::size_t>(10, history.size())) +
                "\nAutoPasteShortcut=1\ndatabase=" + data +
                "\nClipboardAutoSave=0\nLoadClipboardOnStartup=" + (history.empty() ? "0" : "1") +
                "\nUpgradeToShortcut=-1\n");
    }

    void startQuiller()
    {
        std::filesystem::remove(session.workDir() + "/fm.tmp");
        quiller = session.launchQuiller({{"QT_LOGGING_RULES", "scrivlet.*.debug=true"}});
        ASSERT_TRUE(quiller);
        ASSERT_TRUE(
            XSession::waitUntil([&] { return session.trayIconOf("Quiller").has_value(); }, 15s))
            << quiller->log();
        ASSERT_TRUE(XSession::waitUntil(
            [&] { return std::filesystem::exists(session.workDir() + "/fm.tmp"); }, 10s));
    }

    // One browser for the whole walk: it is slow to start.
    void startBrowser()
    {
        const auto window = testsupport::startTextareaPage(session, browser);
        ASSERT_TRUE(window) << "the browser did not show the page";
        browserWindow = *window;
        ASSERT_TRUE(focusBrowser());
    }

    bool focusBrowser() { return testsupport::bringToFront(session, browserWindow); }

    std::optional<std::string> fieldValue() const
    {
        return textareaValueOfTitle(session.title(browserWindow));
    }

    // Waits until the textarea holds the text; the value it holds otherwise.
    std::string fieldShows(const std::string& expected) const
    {
        std::optional<std::string> value;
        XSession::waitUntil([&] { return (value = fieldValue()) == expected; }, 10s);
        return value.value_or("<title " + session.title(browserWindow) + ">");
    }

    void userCopies(const std::string& text)
    {
        writeFile(session.file("user-clip.txt"), text);
        userClip = session.launch(
            {"xclip", "-quiet", "-selection", "clipboard", "-i", session.file("user-clip.txt")},
            "xclip");
        ASSERT_TRUE(userClip);
        ASSERT_TRUE(XSession::waitUntil([&] { return session.clipboardText() == text; }, 5s));
    }

    // Ctrl+back-quote with Ctrl let go first; waits until the resolution is done.
    void pressHotKey()
    {
        ASSERT_TRUE(testsupport::pressResolveHotKey(session, *quiller)) << quiller->log();
    }

    std::size_t logCount(const std::string& needle) const
    {
        return countOf(quiller->log(), needle);
    }

    std::optional<XWindow> sheet() const { return session.findDialog("Quiller", "Clipboard"); }

    XSession session;
    std::unique_ptr<Process> quiller;
    std::unique_ptr<Process> browser;
    std::unique_ptr<Process> userClip;
    XWindow browserWindow = 0;
};

TEST_F(BrowserE2ETest, ExpansionCopyAndPasteBackInATextarea)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startBrowser());
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));
    ASSERT_TRUE(focusBrowser());

    // Typed abbreviations, known from the keys: ASCII, then a multi-line non-ASCII text.
    std::string expected = "Alpha Beta Gamma";
    ASSERT_TRUE(session.type("abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    ASSERT_EQ(fieldShows(expected), expected);
    ASSERT_TRUE(session.type(" mlu"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    expected += std::string(" ") + kMultiLine;
    ASSERT_EQ(fieldShows(expected), expected);
    EXPECT_EQ(logCount("the typed word is known"), 2u);
    EXPECT_EQ(session.clipboardText(), kUserText);

    // The browser's own selection chords: Ctrl+Shift+Left selects the last word, which the
    // next keys replace; no sheet opens.
    ASSERT_TRUE(session.type(" wrong"));
    session.key("ctrl+shift+Left");
    ASSERT_TRUE(session.type("abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    expected += " Alpha Beta Gamma";
    ASSERT_EQ(fieldShows(expected), expected);
    session.key("ctrl+shift+Home");
    session.key("ctrl+shift+End");
    session.key("End");
    EXPECT_FALSE(sheet().has_value());

    // A word typed before a click in the field is asked from the browser; one typed after
    // the click is known.
    const auto box = session.geometry(browserWindow);
    ASSERT_TRUE(box);
    ASSERT_TRUE(session.type(" qt"));
    ASSERT_TRUE(session.click(box->x + box->width / 3, box->y + 40));
    session.key("ctrl+End");
    const std::size_t knownBefore = logCount("the typed word is known");
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(logCount("the typed word is known"), knownBefore);
    expected += " quoted 'text'";
    ASSERT_EQ(fieldShows(expected), expected);
    ASSERT_TRUE(session.click(box->x + box->width / 3, box->y + 40));
    session.key("ctrl+End");
    ASSERT_TRUE(session.type(" abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(logCount("the typed word is known"), knownBefore + 1);
    expected += " Alpha Beta Gamma";
    ASSERT_EQ(fieldShows(expected), expected);
    EXPECT_EQ(session.clipboardText(), kUserText);

    // A copy in the page enters the history.
    const std::string copy = "copied from the page";
    ASSERT_TRUE(session.type("\n" + copy));
    expected += "\n" + copy;
    ASSERT_EQ(fieldShows(expected), expected);
    session.key("shift+Home");
    const std::size_t copiesBefore = logCount("added a copy to the history");
    session.key("ctrl+c");
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return logCount("added a copy to the history") > copiesBefore; }, 5s));
    EXPECT_EQ(session.clipboardText(), copy);

    // The chord alone opens the manager; Enter pastes the newest item back into the field.
    session.key("End");
    ASSERT_TRUE(session.type(" then "));
    expected += " then ";
    ASSERT_EQ(fieldShows(expected), expected);
    const std::size_t pastesBefore = logCount("clipboard: pasted");
    session.key("ctrl+shift");
    ASSERT_TRUE(XSession::waitUntil([&] { return sheet().has_value(); }, 5s))
        << "the chord alone did not open the manager";
    const XWindow shown = *sheet();
    ASSERT_TRUE(XSession::waitUntil([&] { return session.focusWindow() == shown; }, 5s));
    session.key("Home");
    session.key("Return");
    ASSERT_TRUE(XSession::waitUntil([&] { return !sheet().has_value(); }, 5s));
    ASSERT_TRUE(
        XSession::waitUntil([&] { return logCount("clipboard: pasted") > pastesBefore; }, 5s));
    expected += copy;
    ASSERT_EQ(fieldShows(expected), expected);
    EXPECT_EQ(session.activeWindow(), browserWindow);
    // The manager opened once: none of the browser chords above opened it.
    EXPECT_EQ(logCount("paste keys over window"), 1u);
    EXPECT_EQ(session.clipboardText(), copy);
}

// A browser reads new clipboard content by itself too, apart from any paste, at moments of
// its own. Typing on as soon as each expansion is done, with both cores busy, shows whether
// the text was still there when the browser's paste came to read it, and the user's clipboard
// is back at the end. The browser's habit is learnt from its first paste, made before the
// load. Heavy and slow: it runs only when SCRIVLET_LOAD_TESTS is set
// (SCRIVLET_LOAD_TESTS=1 ctest -R e2e_browser).
TEST_F(BrowserE2ETest, TypingRightAfterExpansionsUnderLoadKeepsEveryText)
{
    if (!std::getenv("SCRIVLET_LOAD_TESTS"))
        GTEST_SKIP() << "a load test: set SCRIVLET_LOAD_TESTS to run it";
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startBrowser());
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));
    ASSERT_TRUE(focusBrowser());
    ASSERT_TRUE(session.type("abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    std::string expected = "Alpha Beta Gamma";
    ASSERT_EQ(fieldShows(expected), expected);

    // Two spinning loops, one per core; each is ended by its own pid at the end.
    std::vector<std::unique_ptr<Process>> busy;
    for (int i = 0; i < 2; ++i) {
        busy.push_back(session.launch({"sh", "-c", "while :; do :; done"}, "busy loop"));
        ASSERT_TRUE(busy.back());
    }
    const int rounds = 20;
    for (int round = 0; round < rounds; ++round) {
        ASSERT_TRUE(session.type(" abc"));
        ASSERT_NO_FATAL_FAILURE(pressHotKey());
        ASSERT_TRUE(session.type(" more"));
        expected += " Alpha Beta Gamma more";
        ASSERT_EQ(fieldShows(expected), expected) << "round " << round;
    }
    for (auto& loop : busy) {
        loop->signal(SIGKILL);
        EXPECT_TRUE(loop->waitForExit(5s).has_value());
    }
    EXPECT_EQ(logCount("the typed word is known"), rounds + 1u);
    EXPECT_EQ(logCount("the application did not fetch"), 0u);
    EXPECT_EQ(session.clipboardText(), kUserText);
}

// Placeholders: the caret left at the cursor (the next letter lands there), the user's
// clipboard carried into the text, today's date; on the known-word and the copy path.
TEST_F(BrowserE2ETest, PlaceholdersInATextarea)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startBrowser());
    ASSERT_NO_FATAL_FAILURE(userCopies("K-4711"));
    ASSERT_TRUE(focusBrowser());

    // "sq", after the caret moved, is asked from the page with a copy.
    ASSERT_NO_FATAL_FAILURE(testsupport::typePlaceholderWalk(
        session, [this] { pressHotKey(); },
        [this] { ASSERT_EQ(fieldShows("<p>X</p>"), "<p>X</p>"); }));
    const std::string expected = testsupport::placeholderWalkText("K-4711");
    EXPECT_EQ(fieldShows(expected), expected);
    EXPECT_EQ(logCount("the typed word is known"), 2u);
    EXPECT_EQ(session.clipboardText(), "K-4711");
}

// With 200 items in the history, the manager opened with the chord over the page, "sql"
// typed and Enter: the newest item holding "sql" is pasted into the textarea.
TEST_F(BrowserE2ETest, TypingInTheManagerFindsTheNewestMatchingItemAndEnterPastesIt)
{
    ASSERT_NO_FATAL_FAILURE(prepare(testsupport::sqlHistory()));
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startBrowser());
    ASSERT_TRUE(session.type("X:"));
    ASSERT_EQ(fieldShows("X:"), "X:");

    session.key("ctrl+shift");
    ASSERT_TRUE(XSession::waitUntil([&] { return sheet().has_value(); }, 5s))
        << "the chord alone did not open the manager";
    const XWindow shown = *sheet();
    ASSERT_TRUE(XSession::waitUntil([&] { return session.focusWindow() == shown; }, 5s));
    ASSERT_TRUE(session.type("sql"));
    session.key("Return");
    ASSERT_TRUE(XSession::waitUntil([&] { return !sheet().has_value(); }, 5s));
    ASSERT_TRUE(XSession::waitUntil([&] { return logCount("clipboard: pasted") == 1; }, 5s));
    const std::string expected = "X:" + testsupport::kNewestSqlItem;
    EXPECT_EQ(fieldShows(expected), expected);
    EXPECT_EQ(session.activeWindow(), browserWindow);
}

} // namespace

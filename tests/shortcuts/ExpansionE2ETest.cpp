// SPDX-License-Identifier: MIT
// Expansion as a user meets it: Quiller on a private desktop with a tray, real editors from
// the distribution (GTK and Qt), abbreviations typed and expanded with Ctrl+back-quote.
#include "base/DataFile.h"
#include "base/Database.h"
#include "tests/support/CountOf.h"
#include "tests/support/FileText.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;
using testsupport::Process;
using testsupport::XSession;
using testsupport::XWindow;

using testsupport::readFile;

namespace {

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

using testsupport::countOf;

struct Editor
{
    const char* name;
    const char* program;
    const char* wmClass;
};

const Editor kMousepad{"GTK", "mousepad", "Mousepad"};
const Editor kFeatherPad{"Qt", "featherpad", "featherpad"};

const char* const kUserText = "what the user copied";

class ExpansionE2ETest : public ::testing::TestWithParam<Editor>
{
protected:
    void SetUp() override { ASSERT_TRUE(session.ready()) << session.why(); }

    void TearDown() override
    {
        if (HasFailure()) {
            session.screenshot(session.file("failure.png"));
            if (quiller)
                std::cerr << "Quiller's log:\n" << quiller->log() << '\n';
        }
        for (auto& load : loads)
            load->stop(0ms);
    }

    // A data file with shortcuts, and preferences that make this a later run.
    void prepare(bool caseSensitive = false)
    {
        std::filesystem::create_directories(session.workDir());
        const std::string data = session.workDir() + "/qxdat.dbf";
        const base::Status created = base::createDatabase(data);
        ASSERT_TRUE(created) << created.message();
        auto db = base::Database::open(data);
        ASSERT_TRUE(db) << db.status().message();
        const std::vector<std::pair<std::string, std::string>> shortcuts = {
            {"abc", "Alpha Beta Gamma"},
            {"ml", "line one\nline two"},
            {"uni", "é ß 日本語"},
            {"ABC", "CAPITALS"},
            {"qt", "quoted 'text'"},
            {"rep", "text then abc"},
            {"\u00e9t\u00e9", "summer \u00e0 la plage"},
        };
        std::int64_t id = 0;
        for (const auto& [shortcut, text] : shortcuts)
            ASSERT_TRUE(
                db->execute("insert into Shortcuts values(?, ?, '', ?)", {id++, shortcut, text}));
        std::filesystem::create_directories(
            std::filesystem::path(session.preferencesFile()).parent_path());
        writeFile(session.preferencesFile(),
                  "[Prefrences]\nClipboardActive=1\nShortcutsCaseSensative=" +
                      std::string(caseSensitive ? "1" : "0") + "\ndatabase=" + data + "\n");
    }

    // Starts Quiller and waits until its hook is installed and its record published.
    void startQuiller()
    {
        std::filesystem::remove(session.workDir() + "/fm.tmp");
        quiller = session.launchQuiller();
        ASSERT_TRUE(quiller);
        ASSERT_TRUE(
            XSession::waitUntil([&] { return session.trayIconOf("Quiller").has_value(); }, 15s))
            << quiller->log();
        ASSERT_TRUE(XSession::waitUntil(
            [&] { return std::filesystem::exists(session.workDir() + "/fm.tmp"); }, 10s));
    }

    void startEditor(const Editor& editor)
    {
        file = session.file(std::string("note-") + editor.program + ".txt");
        writeFile(file, "");
        editorProcess = session.launch({editor.program, file}, editor.program);
        ASSERT_TRUE(editorProcess);
        std::optional<XWindow> found;
        ASSERT_TRUE(XSession::waitUntil(
            [&] {
                for (XWindow w : session.windowsOfClass(editor.wmClass)) {
                    if (session.viewable(w) && session.title(w).find("note-") != std::string::npos)
                        found = w;
                }
                return found.has_value();
            },
            20s))
            << editor.program << " did not show its window";
        window = *found;
        ASSERT_TRUE(focusEditor());
    }

    bool focusEditor()
    {
        return XSession::waitUntil(
            [&] {
                session.activate(window);
                return session.activeWindow() == window;
            },
            10s);
    }

    // The user's own clipboard content, owned by another application.
    void userCopies(const std::string& text, const std::string& target = "UTF8_STRING")
    {
        writeFile(session.file("user-clip.txt"), text);
        userClip = session.launch({"xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i",
                                   session.file("user-clip.txt")},
                                  "xclip");
        ASSERT_TRUE(userClip);
        ASSERT_TRUE(XSession::waitUntil([&] { return pasted(target) == text; }, 5s));
    }

    // What another application pastes for that target; nullopt when it gets nothing.
    std::optional<std::string> pasted(const std::string& target)
    {
        const std::string log = "paste-" + std::to_string(++pastes);
        auto reader = session.launch({"xclip", "-selection", "clipboard", "-t", target, "-o"}, log);
        if (!reader || reader->waitForExit(10s) != 0)
            return std::nullopt;
        return readFile(session.file("logs/" + log + ".log"));
    }

    // Ctrl+back-quote with Ctrl let go first, so that only the press reports the hot key;
    // waits until the resolution is done.
    void pressHotKey()
    {
        const std::size_t before = resolutions();
        auto keys = session.launch(
            {"xdotool", "keydown", "ctrl", "keydown", "grave", "keyup", "ctrl", "keyup", "grave"},
            "xdotool");
        ASSERT_TRUE(keys);
        ASSERT_TRUE(keys->waitForExit(5s).has_value());
        ASSERT_TRUE(XSession::waitUntil([&] { return resolutions() > before; }, 10s))
            << quiller->log();
    }

    std::size_t resolutions() const { return countOf(quiller->log(), "resolution done:"); }
    // Expansions of a word known from the keys typed, without asking the application.
    std::size_t knownWords() const { return countOf(quiller->log(), "the typed word is known"); }

    // What the editor holds, read from its file after Ctrl+S (without the line end some
    // editors add at the end of a file).
    std::string editorText(const std::string& expected)
    {
        std::string text;
        XSession::waitUntil(
            [&] {
                session.key("ctrl+s");
                std::this_thread::sleep_for(150ms);
                text = readFile(file);
                if (!text.empty() && text.back() == '\n')
                    text.pop_back();
                return text == expected;
            },
            8s);
        return text;
    }

    void loadBothCores()
    {
        for (int i = 0; i < 2; ++i)
            loads.push_back(session.launch({"sh", "-c", "while :; do :; done"}, "load"));
    }

    XSession session;
    std::unique_ptr<Process> quiller;
    std::unique_ptr<Process> editorProcess;
    std::unique_ptr<Process> userClip;
    std::vector<std::unique_ptr<Process>> loads;
    std::string file;
    XWindow window = 0;
    int pastes = 0;
};

TEST_P(ExpansionE2ETest, AbbreviationsAreReplacedAndTheClipboardComesBack)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(GetParam()));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));

    std::string expected;
    struct Step
    {
        const char* typed;
        const char* result;
    };
    const Step steps[] = {
        {"abc", "Alpha Beta Gamma"}, {" ml", " line one\nline two"},
        {" UNI", " é ß 日本語"}, // the case rule: typed in capitals, stored in lower case
        {" qt", " quoted 'text'"},   {" xyz", " xyz"}, // no abbreviation: selected and deselected
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        ASSERT_TRUE(session.type(step.typed));
        ASSERT_NO_FATAL_FAILURE(pressHotKey());
        expected += step.result;
    }
    // Each abbreviation was known from the keys typed: no copy was needed.
    EXPECT_EQ(knownWords(), 4u);
    // Nothing is left selected: typing goes on behind the last word.
    ASSERT_TRUE(session.type("Q"));
    expected += "Q";
    EXPECT_EQ(editorText(expected), expected);
    EXPECT_EQ(session.clipboardText(), kUserText);
}

TEST_P(ExpansionE2ETest, NoWrongPasteAndNoLostClipboardWithBothCoresBusy)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(GetParam()));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));
    loadBothCores();

    std::string expected;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(session.type(i % 2 ? " ml" : " abc"));
        ASSERT_NO_FATAL_FAILURE(pressHotKey());
        expected += i % 2 ? " line one\nline two" : " Alpha Beta Gamma";
    }
    EXPECT_EQ(editorText(expected), expected);
    EXPECT_EQ(session.clipboardText(), kUserText);
}

// The typed word is not known after the caret moved, the mouse clicked or the focus went
// elsewhere and came back: the application is asked, as before, and the result is the same.
TEST_P(ExpansionE2ETest, AfterTheCaretMovesTheWordIsAskedFromTheApplication)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(GetParam()));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));

    // Arrows: back over the word and forward again.
    ASSERT_TRUE(session.type("abc"));
    session.key("Left");
    session.key("Right");
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(knownWords(), 0u);

    // A click into the text, then End.
    ASSERT_TRUE(session.type(" ml"));
    const auto box = session.geometry(window);
    ASSERT_TRUE(box);
    ASSERT_TRUE(session.click(box->centreX(), box->centreY()));
    session.key("ctrl+End");
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(knownWords(), 0u);

    // Typed, then the focus goes to the tray's desktop and comes back.
    ASSERT_TRUE(session.type(" qt"));
    auto other = session.launch({"xterm", "-title", "other"}, "xterm-other");
    std::optional<XWindow> otherWindow;
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return (otherWindow = session.findViewableWindow("xterm", "other")).has_value(); },
        20s));
    ASSERT_TRUE(XSession::waitUntil(
        [&] {
            session.activate(*otherWindow);
            return session.activeWindow() == otherWindow;
        },
        10s));
    ASSERT_TRUE(focusEditor());
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(knownWords(), 0u);

    const std::string expected = "Alpha Beta Gamma line one\nline two quoted 'text'";
    EXPECT_EQ(editorText(expected), expected);
    EXPECT_EQ(session.clipboardText(), kUserText);
}

TEST_P(ExpansionE2ETest, ANonAsciiAbbreviationTypedOnAFrenchLayoutIsKnown)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    auto layout = session.launch({"setxkbmap", "-layout", "fr"}, "setxkbmap");
    ASSERT_TRUE(layout && layout->waitForExit(10s) == 0);
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(GetParam()));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));
    // "é" is a key of its own on this layout: typed, not composed.
    ASSERT_TRUE(session.type("x \u00e9t\u00e9"));
    const std::size_t before = resolutions();
    auto keys = session.launch({"xdotool", "keydown", "ctrl", "keydown", "twosuperior", "keyup",
                                "ctrl", "keyup", "twosuperior"},
                               "xdotool");
    ASSERT_TRUE(keys && keys->waitForExit(5s).has_value());
    ASSERT_TRUE(XSession::waitUntil([&] { return resolutions() > before; }, 10s));
    EXPECT_EQ(knownWords(), 1u);
    const std::string expected = "x summer \u00e0 la plage";
    EXPECT_EQ(editorText(expected), expected);
    EXPECT_EQ(session.clipboardText(), kUserText);
}

INSTANTIATE_TEST_SUITE_P(Editors, ExpansionE2ETest, ::testing::Values(kMousepad, kFeatherPad),
                         [](const ::testing::TestParamInfo<Editor>& editor) {
                             return std::string(editor.param.name);
                         });

class ExpansionControlE2ETest : public ExpansionE2ETest
{
};

TEST_F(ExpansionControlE2ETest, NothingHappensWhileDisabledAtTheTray)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(kMousepad));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));

    const auto icon = session.trayIconOf("Quiller");
    ASSERT_TRUE(icon);
    const auto box = session.geometry(*icon);
    ASSERT_TRUE(box);
    ASSERT_TRUE(session.click(box->centreX(), box->centreY(), 1));
    ASSERT_TRUE(XSession::waitUntil([&] { return countOf(quiller->log(), "disabled") == 1; }, 5s));
    ASSERT_TRUE(focusEditor());
    ASSERT_TRUE(session.type("abc"));
    // While disabled the hook is removed: the program hears nothing. The resolution after
    // enabling again is the fence: had this press been reported, it would come before it.
    session.key("ctrl+grave");
    EXPECT_EQ(resolutions(), 0u);
    EXPECT_EQ(editorText("abc"), "abc");

    ASSERT_TRUE(session.click(box->centreX(), box->centreY(), 1));
    ASSERT_TRUE(XSession::waitUntil([&] { return countOf(quiller->log(), "enabled") >= 1; }, 5s));
    ASSERT_TRUE(focusEditor());
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(resolutions(), 1u);
    EXPECT_EQ(editorText("Alpha Beta Gamma"), "Alpha Beta Gamma");
    EXPECT_EQ(session.clipboardText(), kUserText);

    // The record was written once: after every removal and reinstallation of the hook it still
    // names the first installation.
    const std::string record = readFile(session.workDir() + "/fm.tmp");
    ASSERT_EQ(record.size(), 12u);
    EXPECT_EQ(record.substr(4, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(record.substr(8, 4), std::string(4, '\0'));
}

TEST_F(ExpansionControlE2ETest, APictureOnTheClipboardComesBackAsThePicture)
{
    std::string picture = "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 20000; ++i)
        picture += static_cast<char>(i * 31);
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(kMousepad));
    ASSERT_NO_FATAL_FAILURE(userCopies(picture, "image/png"));
    ASSERT_TRUE(session.type("abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(editorText("Alpha Beta Gamma"), "Alpha Beta Gamma");
    const std::string back = pasted("image/png").value_or("");
    EXPECT_TRUE(back == picture) << back.size() << " bytes back of " << picture.size();
    // No text was made up for it.
    EXPECT_FALSE(pasted("UTF8_STRING").has_value());
}

TEST_F(ExpansionControlE2ETest, AHotKeyReportedTwiceExpandsOnce)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(kMousepad));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));
    ASSERT_TRUE(session.type("rep"));
    // A machine too busy to run Quiller before the key comes up: back-quote, released while
    // Ctrl is still down, is reported twice before the first report can suspend the hook.
    // The replacement ends in an abbreviation, which the second report must not expand.
    const std::size_t before = resolutions();
    quiller->signal(SIGSTOP);
    auto keys = session.launch(
        {"xdotool", "keydown", "ctrl", "keydown", "grave", "keyup", "grave", "keyup", "ctrl"},
        "xdotool");
    ASSERT_TRUE(keys && keys->waitForExit(5s).has_value());
    std::this_thread::sleep_for(200ms);
    quiller->signal(SIGCONT);
    ASSERT_TRUE(XSession::waitUntil([&] { return resolutions() > before; }, 10s));
    EXPECT_TRUE(XSession::waitUntil(
        [&] { return countOf(quiller->log(), "absorbed") > 0 || resolutions() > before + 1; }, 5s));
    EXPECT_EQ(resolutions(), before + 1);
    EXPECT_EQ(editorText("text then abc"), "text then abc");
    EXPECT_EQ(session.clipboardText(), kUserText);
}

TEST_F(ExpansionControlE2ETest, OnAFrenchLayoutTheHotKeyIsTheKeyLeftOfOne)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    auto layout = session.launch({"setxkbmap", "-layout", "fr"}, "setxkbmap");
    ASSERT_TRUE(layout && layout->waitForExit(10s) == 0);
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(kMousepad));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));
    // On AZERTY the key left of 1 types "²", and the letters sit elsewhere: Quiller's own
    // Ctrl+Shift+Left, Ctrl+C and Ctrl+V must still reach the editor as those keys.
    ASSERT_TRUE(session.type("abc"));
    const std::size_t before = resolutions();
    auto keys = session.launch({"xdotool", "keydown", "ctrl", "keydown", "twosuperior", "keyup",
                                "ctrl", "keyup", "twosuperior"},
                               "xdotool");
    ASSERT_TRUE(keys && keys->waitForExit(5s).has_value());
    ASSERT_TRUE(XSession::waitUntil([&] { return resolutions() > before; }, 10s));
    EXPECT_EQ(editorText("Alpha Beta Gamma"), "Alpha Beta Gamma");
    EXPECT_EQ(session.clipboardText(), kUserText);
}

TEST_F(ExpansionControlE2ETest, TheTrayShowsTheFoundIconForTwoSeconds)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(kMousepad));
    auto trayPixels = [&] {
        const auto icon = session.trayIconOf("Quiller");
        return icon ? session.pixels(*icon) : std::vector<unsigned>();
    };
    const std::vector<unsigned> enabled = trayPixels();
    ASSERT_FALSE(enabled.empty());

    // No expansion, no found icon.
    ASSERT_TRUE(session.type("xyz"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(trayPixels(), enabled);

    ASSERT_TRUE(session.type(" abc"));
    const auto pressed = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_TRUE(XSession::waitUntil([&] { return trayPixels() != enabled; }, 1s));
    EXPECT_TRUE(XSession::waitUntil([&] { return trayPixels() == enabled; }, 5s));
    EXPECT_GE(std::chrono::steady_clock::now() - pressed, 1900ms);
}

TEST_F(ExpansionControlE2ETest, CaseSensitiveAbbreviationsMatchExactly)
{
    ASSERT_NO_FATAL_FAILURE(prepare(/*caseSensitive=*/true));
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(kMousepad));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));
    ASSERT_TRUE(session.type("ABC"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    ASSERT_TRUE(session.type(" abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    ASSERT_TRUE(session.type(" Abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(editorText("CAPITALS Alpha Beta Gamma Abc"), "CAPITALS Alpha Beta Gamma Abc");
    EXPECT_EQ(session.clipboardText(), kUserText);
}

TEST_F(ExpansionControlE2ETest, CtrlCommaOpensTheShortcutsSheetAndClosingGivesTheFocusBack)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(kFeatherPad));
    session.key("ctrl+comma");
    std::optional<XWindow> sheet;
    ASSERT_TRUE(XSession::waitUntil(
        [&] { return (sheet = session.findDialog("Quiller", "Shortcuts")).has_value(); }, 10s))
        << quiller->log();
    EXPECT_TRUE(XSession::waitUntil([&] { return session.activeWindow() == sheet; }, 5s));
    session.key("Escape");
    EXPECT_TRUE(XSession::waitUntil(
        [&] { return !session.findDialog("Quiller", "Shortcuts").has_value(); }, 5s));
    EXPECT_TRUE(XSession::waitUntil([&] { return session.activeWindow() == window; }, 5s));

    // The hook is back: expansion works again in the editor.
    ASSERT_TRUE(session.type("abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(editorText("Alpha Beta Gamma"), "Alpha Beta Gamma");
}

// xterm, as programmers use it: a shell, or a job that Ctrl+C would end.
class TerminalExpansionE2ETest : public ExpansionE2ETest
{
protected:
    void startTerminal(const std::string& command)
    {
        terminal = session.launch({"xterm", "-u8", "-title", "job", "-e", "sh", "-c", command},
                                  "xterm", {{"LC_ALL", "C.UTF-8"}, {"PS1", "$ "}});
        ASSERT_TRUE(terminal);
        std::optional<XWindow> found;
        ASSERT_TRUE(XSession::waitUntil(
            [&] { return (found = session.findViewableWindow("xterm", "job")).has_value(); }, 20s));
        window = *found;
        ASSERT_TRUE(focusEditor());
    }

    void startShell()
    {
        ASSERT_NO_FATAL_FAILURE(
            startTerminal("cd '" + session.file("") + "' && exec bash --norc --noprofile -i"));
        // The shell is ready once it ran a first command.
        ASSERT_TRUE(session.type("touch ready\n"));
        ASSERT_TRUE(XSession::waitUntil(
            [&] { return std::filesystem::exists(session.file("ready")); }, 10s));
    }

    std::string fileOnceThere(const std::string& name)
    {
        XSession::waitUntil([&] { return std::filesystem::exists(session.file(name)); }, 8s);
        return readFile(session.file(name));
    }

    std::unique_ptr<Process> terminal;
};

TEST_F(TerminalExpansionE2ETest, AJobRunningInXtermSurvivesTheHotKey)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    const std::string tick = session.file("tick");
    ASSERT_NO_FATAL_FAILURE(
        startTerminal("while :; do date +%s%N > '" + tick + "'; sleep 0.05; done"));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));

    // A known word: erased and pasted into the terminal's input, which the job leaves unread.
    ASSERT_TRUE(session.type("say abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    // A word after the caret moved: nothing at all is sent.
    ASSERT_TRUE(session.type("abc"));
    session.key("Left");
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(knownWords(), 1u);
    EXPECT_EQ(countOf(quiller->log(), "not known for certain: nothing sent"), 1u);

    // The job still runs: it writes again after both hot keys.
    const std::string before = readFile(tick);
    EXPECT_TRUE(XSession::waitUntil([&] { return readFile(tick) != before; }, 5s));
    EXPECT_TRUE(terminal->running());
    EXPECT_EQ(session.clipboardText(), kUserText);
}

TEST_F(TerminalExpansionE2ETest, AShellGetsTheTextThroughXtermsPasteAndRunsNothingOfIt)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startShell());
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));
    // What the user had selected last, which xterm's paste takes.
    auto selection =
        session.launch({"sh", "-c", "printf 'user selection' | xclip -quiet -i"}, "xclip-primary");
    ASSERT_TRUE(selection);

    ASSERT_TRUE(session.type("echo say abc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    ASSERT_TRUE(session.type(" and UNI"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    ASSERT_TRUE(session.type(" > words.txt\n"));
    EXPECT_EQ(fileOnceThere("words.txt"),
              "say Alpha Beta Gamma and \u00e9 \u00df \u65e5\u672c\u8a9e\n");

    // A text of two lines arrives as one paste: its line break runs nothing. Ctrl+U takes
    // the whole paste back, and the next command is the fence.
    ASSERT_TRUE(session.type("touch ran; : ml"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    session.key("ctrl+u");
    ASSERT_TRUE(session.type("touch fence\n"));
    EXPECT_TRUE(
        XSession::waitUntil([&] { return std::filesystem::exists(session.file("fence")); }, 10s));
    EXPECT_FALSE(std::filesystem::exists(session.file("ran")));
    EXPECT_EQ(knownWords(), 3u);

    // Both selections are as the user left them.
    EXPECT_EQ(session.clipboardText(), kUserText);
    auto primary = session.launch({"xclip", "-o"}, "primary-out");
    ASSERT_TRUE(primary && primary->waitForExit(10s) == 0);
    EXPECT_EQ(readFile(session.file("logs/primary-out.log")), "user selection");
}

TEST_F(TerminalExpansionE2ETest, AWordTypedIntoAnotherWindowIsNeverErasedInTheTerminal)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startShell());
    const XWindow shell = window;
    ASSERT_TRUE(session.type("echo kept"));
    ASSERT_NO_FATAL_FAILURE(startEditor(kMousepad));
    ASSERT_NO_FATAL_FAILURE(userCopies(kUserText));

    // "abc" typed in the editor, the hot key pressed in the terminal behind "echo kept": the
    // terminal's word is not known, and three BackSpaces would eat "ept".
    ASSERT_TRUE(session.type("abc"));
    window = shell;
    ASSERT_TRUE(focusEditor());
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(countOf(quiller->log(), "not known for certain: nothing sent"), 1u);
    ASSERT_TRUE(session.type(" > kept.txt\n"));
    EXPECT_EQ(fileOnceThere("kept.txt"), "kept\n");
    EXPECT_EQ(knownWords(), 0u);
}

TEST_F(TerminalExpansionE2ETest, APasteBackFromTheHistoryGoesInThroughXtermsPaste)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    {
        auto db = base::Database::open(session.workDir() + "/qxdat.dbf");
        ASSERT_TRUE(db) << db.status().message();
        ASSERT_TRUE(db->execute("insert into Clipboard(c_id, c_text) values(0, ?)",
                                {std::string("echo from the history > history.txt")}));
    }
    std::ofstream(session.preferencesFile(), std::ios::app) << "LoadClipboardOnStartup=1\n";
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startShell());
    auto selection =
        session.launch({"sh", "-c", "printf 'user selection' | xclip -quiet -i"}, "xclip-primary");
    ASSERT_TRUE(selection);

    std::optional<XWindow> sheet;
    for (int attempt = 0; attempt < 3 && !sheet; ++attempt) {
        session.key("ctrl+shift");
        XSession::waitUntil(
            [&] { return (sheet = session.findDialog("Quiller", "Clipboard")).has_value(); }, 3s);
    }
    ASSERT_TRUE(sheet) << quiller->log();
    ASSERT_TRUE(XSession::waitUntil([&] { return session.focusWindow() == sheet; }, 3s));
    session.key("Home");
    session.key("Return");
    ASSERT_TRUE(XSession::waitUntil([&] { return session.activeWindow() == window; }, 5s));
    // Had Ctrl+V been sent, the shell would have taken it as "insert the next key literally"
    // and the command would never have come.
    ASSERT_TRUE(XSession::waitUntil(
        [&] {
            return countOf(quiller->log(), "pasted into a terminal through its selection") == 1;
        },
        5s))
        << quiller->log();
    ASSERT_TRUE(session.type("\n"));
    EXPECT_EQ(fileOnceThere("history.txt"), "from the history\n");
    auto primary = session.launch({"xclip", "-o"}, "primary-out");
    ASSERT_TRUE(primary && primary->waitForExit(10s) == 0);
    EXPECT_EQ(readFile(session.file("logs/primary-out.log")), "user selection");
}

} // namespace

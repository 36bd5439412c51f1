// SPDX-License-Identifier: MIT
// What the expansion end-to-end tests share: Quiller on a private desktop with a tray, a data
// file with shortcuts, real editors from the distribution (GTK and Qt), the user's own
// clipboard content owned by another application, and the resolve hot key.
#pragma once

#include "tests/support/BrowserField.h"
#include "tests/shortcuts/PlaceholderWalk.h"
#include "tests/support/CountOf.h"
#include "tests/support/DataFileSeed.h"
#include "tests/support/FileText.h"
#include "tests/support/QuillerSteps.h"
#include "tests/support/XSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <thread>

namespace testsupport {

struct Editor
{
    const char* name;
    const char* program;
    const char* wmClass;
};

inline const Editor kMousepad{"GTK", "mousepad", "Mousepad"};
inline const Editor kFeatherPad{"Qt", "featherpad", "featherpad"};
// A textarea in a browser's page.
inline const Editor kChromium{"browser", "chromium", "Chromium"};

inline const char* const kUserText = "what the user copied";
inline const char* const kSelectById = "select * from t where id = '#{clipboard}'";

class ExpansionE2EFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(session.ready()) << session.why(); }

    void TearDown() override
    {
        if (HasFailure()) {
            session.screenshot("/tmp/e2e-expansion.png");
            if (quiller)
                std::cerr << "Quiller's log:\n" << quiller->log() << '\n';
        }
        for (auto& load : loads)
            load->stop(std::chrono::milliseconds(0));
    }

    // A data file with shortcuts, and preferences that make this a later run.
    void prepare(bool caseSensitive = false)
    {
        const std::string data = session.workDir() + "/qxdat.dbf";
        ASSERT_NO_FATAL_FAILURE(seedDataFile(data, {
                                                       {"abc", "Alpha Beta Gamma"},
                                                       {"ml", "line one\nline two"},
                                                       {"uni", "é ß 日本語"},
                                                       {"ABC", "CAPITALS"},
                                                       {"qt", "quoted 'text'"},
                                                       {"rep", "text then abc"},
                                                       {"\u00e9t\u00e9", "summer \u00e0 la plage"},
                                                       {"pc", "<p>#{cursor}</p>"},
                                                       {"sq", kSelectById},
                                                       {"td", "#{date:yyyy-MM-dd}"},
                                                   }));
        writePreferencesFile(session.preferencesFile(),
                             "[Prefrences]\nClipboardActive=1\nShortcutsCaseSensative=" +
                                 std::string(caseSensitive ? "1" : "0") + "\ndatabase=" + data +
                                 "\n");
    }

    // Starts Quiller and waits until its hook is installed and its record published.
    void startQuiller()
    {
        std::filesystem::remove(session.workDir() + "/fm.tmp");
        quiller = session.launchQuiller();
        ASSERT_TRUE(quiller);
        ASSERT_TRUE(XSession::waitUntil([&] { return session.trayIconOf("Quiller").has_value(); },
                                        std::chrono::seconds(15)))
            << quiller->log();
        ASSERT_TRUE(XSession::waitUntil(
            [&] { return std::filesystem::exists(session.workDir() + "/fm.tmp"); },
            std::chrono::seconds(10)));
    }

    void startEditor(const Editor& editor)
    {
        if (std::string(editor.program) == kChromium.program) {
            const auto found = startTextareaPage(session, editorProcess);
            ASSERT_TRUE(found) << "the browser did not show the page";
            window = *found;
            browser = true;
            ASSERT_TRUE(focusEditor());
            return;
        }
        file = session.file(std::string("note-") + editor.program + ".txt");
        writeFile(file, "");
        editorProcess = session.launch({editor.program, file}, editor.program);
        ASSERT_TRUE(editorProcess);
        const auto found = waitForWindow(session, editor.wmClass, [](const std::string& title) {
            return title.find("note-") != std::string::npos;
        });
        ASSERT_TRUE(found) << editor.program << " did not show its window";
        window = *found;
        ASSERT_TRUE(focusEditor());
    }

    bool focusEditor() { return bringToFront(session, window); }

    // xterm running the command, in front, as the window the keys go to.
    void startTerminal(const std::string& command)
    {
        terminal = session.launch({"xterm", "-u8", "-title", "job", "-e", "sh", "-c", command},
                                  "xterm", {{"LC_ALL", "C.UTF-8"}, {"PS1", "$ "}});
        ASSERT_TRUE(terminal);
        std::optional<XWindow> found;
        ASSERT_TRUE(XSession::waitUntil(
            [&] { return (found = session.findViewableWindow("xterm", "job")).has_value(); },
            std::chrono::seconds(20)));
        window = *found;
        ASSERT_TRUE(focusEditor());
    }

    // xterm running bash in the session's folder, ready for a command line.
    void startShell()
    {
        ASSERT_NO_FATAL_FAILURE(
            startTerminal("cd '" + session.file("") + "' && exec bash --norc --noprofile -i"));
        // The shell is ready once it ran a first command.
        ASSERT_TRUE(session.type("touch ready\n"));
        ASSERT_TRUE(
            XSession::waitUntil([&] { return std::filesystem::exists(session.file("ready")); },
                                std::chrono::seconds(10)));
    }

    // The user's own clipboard content, owned by another application.
    void userCopies(const std::string& text, const std::string& target = "UTF8_STRING")
    {
        writeFile(session.file("user-clip.txt"), text);
        userClip = session.launch({"xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i",
                                   session.file("user-clip.txt")},
                                  "xclip");
        ASSERT_TRUE(userClip);
        ASSERT_TRUE(
            XSession::waitUntil([&] { return pasted(target) == text; }, std::chrono::seconds(5)));
    }

    // What another application pastes for that target; nullopt when it gets nothing.
    std::optional<std::string> pasted(const std::string& target)
    {
        return pastedAs(session, target);
    }

    // Ctrl+back-quote (the key left of 1) with Ctrl let go first, so that only the press
    // reports the hot key; waits until the resolution is done.
    void pressHotKey(const std::string& key = "grave")
    {
        ASSERT_TRUE(pressResolveHotKey(session, *quiller, std::chrono::seconds(10), key))
            << quiller->log();
    }

    // The French (AZERTY) layout, before the program starts.
    void useFrenchLayout()
    {
        auto layout = session.launch({"setxkbmap", "-layout", "fr"}, "setxkbmap");
        ASSERT_TRUE(layout && layout->waitForExit(std::chrono::seconds(10)) == 0);
    }

    std::size_t resolutions() const { return countOf(quiller->log(), "resolution done:"); }
    // Expansions of a word known from the keys typed, without asking the application.
    std::size_t knownWords() const { return countOf(quiller->log(), "the typed word is known"); }

    // What the editor holds, read from its file after Ctrl+S (without the line end some
    // editors add at the end of a file), or from the page's title in the browser. Saving takes the
    // editor a moment: it is asked again until the file holds what is expected or the time is up.
    std::string editorText(const std::string& expected)
    {
        std::string text;
        if (browser) {
            // The page shows the textarea's value in its title.
            XSession::waitUntil(
                [&] {
                    text = textareaValueOfTitle(session.title(window)).value_or("");
                    return text == expected;
                },
                std::chrono::seconds(8));
            return text;
        }
        XSession::waitUntil(
            [&] {
                session.key("ctrl+s");
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                text = readFile(file);
                if (!text.empty() && text.back() == '\n')
                    text.pop_back();
                return text == expected;
            },
            std::chrono::seconds(8));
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
    std::unique_ptr<Process> terminal;
    std::vector<std::unique_ptr<Process>> loads;
    std::string file;
    XWindow window = 0;
    bool browser = false;
};

} // namespace testsupport

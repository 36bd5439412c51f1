// SPDX-License-Identifier: MIT
// The program on a private headless sway, with a data file and preferences of the test's own,
// the editors and the terminal beside it, and a keyboard of the test's own for the chords that
// the compositor's test keyboard cannot give a GTK editor (saving).
#pragma once

#include "platform/VirtualKeys.h"
#include "platform/wayland/WaylandDisplay.h"
#include "platform/wayland/WaylandKeys.h"
#include "tests/support/CountOf.h"
#include "tests/support/FileText.h"
#include "tests/support/WaylandSeed.h"
#include "tests/support/WaylandSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// An application the tests type into, and how its text is read back.
struct WaylandEditor
{
    std::string appId;
    // Starts it on file (in the work folder), as the session's user.
    std::function<std::unique_ptr<Process>(WaylandSession&, const std::string& file)> launch;
    bool terminal = false;
};

inline void PrintTo(const WaylandEditor& editor, std::ostream* out)
{
    *out << editor.appId;
}

inline std::vector<WaylandEditor> waylandEditors()
{
    return {
        {"mousepad", [](WaylandSession& s, const std::string& f) { return s.launchMousepad(f); }},
        {"featherpad",
         [](WaylandSession& s, const std::string& f) { return s.launchFeatherpad(f); }},
        // The terminal's job writes what it is typed to the file.
        {"foot",
         [](WaylandSession& s, const std::string& f) {
             return s.launchFoot({"sh", "-c", "exec cat > \"$1\"", "sh", f});
         },
         true},
    };
}

template <typename Base = ::testing::Test>
class WaylandQuillerFixture : public WaylandFixture<SwayLife::Test, Base>
{
protected:
    using WaylandFixture<SwayLife::Test, Base>::sway;

    // The test's keyboard first: clients learn of a seat's keyboard only on their way up.
    void setUpOnSway() override
    {
        m_display = std::make_shared<platform::wayland::Display>(sway().waylandDisplay());
        ASSERT_TRUE(m_display->connected()) << m_display->why();
        m_keys = std::make_unique<platform::wayland::WaylandKeys>(m_display);
        ASSERT_TRUE(m_keys->ready()) << m_keys->why();
    }

    std::string failureReport() override
    {
        return "Quiller's log:\n" + (quiller ? quiller->log() : std::string("(not started)"));
    }

    std::string workFile(const std::string& name) const { return sway().workDir() + "/" + name; }

    // The data file and the preferences, then the program, up once its chords are bound.
    void startQuiller(const std::vector<std::pair<std::string, std::string>>& shortcuts,
                      const std::vector<std::string>& history = {})
    {
        ASSERT_NO_FATAL_FAILURE(seedWaylandDataFile(sway(), shortcuts, history));
        writeWaylandPreferences(sway(),
                                "ClipboardActive=1\nClipboardMgrKeys=0\nClipboardAutoSave=0\n"
                                "LoadClipboardOnStartup=" +
                                    std::string(history.empty() ? "0" : "1") + "\n");
        quiller = sway().launchQuiller();
        ASSERT_TRUE(quiller);
        ASSERT_TRUE(WaylandSession::waitUntil(
            [&] { return logCount("hot key commands on") == 1 && logCount("bound ") >= 1; },
            std::chrono::seconds(20)))
            << quiller->log();
        dismissTrayNotice();
    }

    // Without a StatusNotifier host on this desktop the program says once, a few seconds
    // after its start, that it shows no icon; the user sends the box away before working.
    void dismissTrayNotice()
    {
        if (!WaylandSession::waitUntil([&] { return logCount("notice: \"No system tray") == 1; },
                                       std::chrono::seconds(10)))
            return;
        const auto box = sway().waitForWindow(
            [](const WaylandWindow& w) { return w.appId == "scrivlet" && w.title == "Scrivlet"; },
            std::chrono::seconds(10));
        ASSERT_TRUE(box) << "no notice box";
        ASSERT_TRUE(sway().focus(*box));
        ASSERT_TRUE(sway().key("Return"));
        ASSERT_TRUE(sway().waitUntilGone(*box));
    }

    std::size_t logCount(const std::string& what) const { return countOf(quiller->log(), what); }

    // The editor on an empty file of the work folder, focused.
    std::optional<WaylandWindow> openEditor(const WaylandEditor& editor, const std::string& file)
    {
        writeFile(workFile(file), "");
        sway().handOver(workFile(file));
        editorProcess = editor.launch(sway(), workFile(file));
        EXPECT_TRUE(editorProcess) << editor.appId;
        const auto window =
            sway().waitForWindow([&](const WaylandWindow& w) { return w.appId == editor.appId; });
        EXPECT_TRUE(window) << editor.appId << " did not show";
        if (window) {
            EXPECT_TRUE(sway().focus(*window));
        }
        return window;
    }

    void chord(int modifier, int key)
    {
        m_keys->key(modifier, true);
        m_keys->tap(key);
        m_keys->key(modifier, false);
        m_keys->flush();
    }

    // The editor's text as it saves it (Ctrl+S), or as the terminal's job wrote it after a
    // line end typed after everything else (the fence that nothing else came).
    bool waitForEditorText(const WaylandEditor& editor, const std::string& file,
                           const std::string& expected)
    {
        auto saved = [&](std::chrono::milliseconds timeout) {
            return WaylandSession::waitUntil(
                [&] {
                    std::string text = readFile(workFile(file));
                    while (!editor.terminal && !text.empty() && text.back() == '\n')
                        text.pop_back();
                    return text == (editor.terminal ? expected + "\n" : expected);
                },
                timeout);
        };
        if (editor.terminal) {
            EXPECT_TRUE(sway().key("Return"));
            return saved(std::chrono::seconds(15));
        }
        // A client may miss the first key after the seat changes to another keyboard's
        // keymap (the program's keyboard typed last): saving again saves the same.
        for (int attempt = 0; attempt < 4; ++attempt) {
            chord(platform::vk::Control, 'S');
            if (saved(std::chrono::seconds(4)))
                return true;
        }
        return false;
    }

    // What another program pastes from the clipboard in that type, byte for byte.
    std::optional<std::string> pasted(const std::string& type)
    {
        static int pastes = 0;
        const std::string file = workFile("paste-" + std::to_string(++pastes));
        const auto code = sway().run(
            {"sh", "-c", "exec wl-paste --no-newline --type \"$2\" > \"$1\"", "sh", file, type},
            std::chrono::seconds(10));
        if (code != std::optional<int>(0))
            return std::nullopt;
        return readFile(file);
    }

    // The types the clipboard offers now.
    std::vector<std::string> offeredTypes()
    {
        std::string listed;
        sway().run({"wl-paste", "--list-types"}, std::chrono::seconds(10), &listed);
        std::vector<std::string> types;
        std::size_t start = 0;
        for (std::size_t end; (end = listed.find('\n', start)) != std::string::npos;
             start = end + 1) {
            if (end > start)
                types.push_back(listed.substr(start, end - start));
        }
        return types;
    }

    // wl-copy serving these bytes in this type until another program takes the clipboard.
    std::unique_ptr<Process> copy(const std::string& type, const std::string& bytes)
    {
        static int copies = 0;
        const std::string file = workFile("copy-" + std::to_string(++copies));
        writeFile(file, bytes);
        sway().handOver(file);
        auto owner = sway().launch(
            {"sh", "-c", "exec wl-copy --foreground --type \"$1\" < \"$2\"", "sh", type, file},
            "wl-copy");
        EXPECT_TRUE(WaylandSession::waitUntil([&] { return pasted(type) == bytes; },
                                              std::chrono::seconds(10)))
            << "wl-copy did not take the clipboard";
        return owner;
    }

    std::shared_ptr<platform::wayland::Display> m_display;
    std::unique_ptr<platform::wayland::WaylandKeys> m_keys;
    std::unique_ptr<Process> quiller;
    std::unique_ptr<Process> editorProcess;
};

} // namespace testsupport

// SPDX-License-Identifier: MIT
// Keys of our virtual keyboard as real Wayland programs receive them, on a private headless
// sway: a terminal running cat, which writes what it is typed to a file, and a GTK editor.
#include "platform/PasteKeys.h"
#include "platform/TerminalWindows.h"
#include "platform/VirtualKeys.h"
#include "platform/wayland/WaylandDisplay.h"
#include "platform/wayland/WaylandKeys.h"
#include "platform/wayland/WaylandToplevels.h"
#include "tests/support/FileText.h"
#include "tests/support/WaylandSession.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <cctype>
#include <cstdlib>

using namespace std::chrono_literals;
namespace vk = platform::vk;
using platform::wayland::Display;
using platform::wayland::WaylandKeys;
using platform::wayland::WaylandToplevels;
using testsupport::WaylandSession;

namespace {

class WaylandKeysTest : public testsupport::WaylandFixture<testsupport::SwayLife::Test>
{
protected:
    void setUpOnSway() override
    {
        m_display = std::make_shared<Display>(sway().waylandDisplay());
        ASSERT_TRUE(m_display->connected()) << m_display->why();
        // Before any program starts: a seat without a keyboard gains one with ours, and a
        // program learns that only on its way up.
        m_keys = std::make_unique<WaylandKeys>(m_display);
        ASSERT_TRUE(m_keys->ready()) << m_keys->why();
        m_toplevels = std::make_unique<WaylandToplevels>(m_display);
        ASSERT_TRUE(m_toplevels->ready()) << m_toplevels->why();
    }

    // Text of letters, digits, spaces and line ends, typed key by key.
    void type(const std::string& text)
    {
        for (const char c : text) {
            const bool upper = std::isupper(static_cast<unsigned char>(c));
            const int key = c == ' '    ? vk::Space
                            : c == '\n' ? vk::Return
                                        : std::toupper(static_cast<unsigned char>(c));
            if (upper)
                m_keys->key(vk::Shift, true);
            EXPECT_TRUE(m_keys->key(key, true)) << c;
            m_keys->key(key, false);
            if (upper)
                m_keys->key(vk::Shift, false);
        }
        m_keys->flush();
    }

    void chord(std::initializer_list<int> modifiers, int key)
    {
        for (const int modifier : modifiers)
            m_keys->key(modifier, true);
        m_keys->tap(key);
        for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
            m_keys->key(*it, false);
        m_keys->flush();
    }

    // foot running cat into file in the work folder; its window focused.
    std::unique_ptr<testsupport::Process> catInFoot(const std::string& file,
                                                    const std::string& appId = "foot")
    {
        auto foot =
            sway().launch({"foot", "--app-id=" + appId, "sh", "-c", "exec cat > " + file}, appId);
        const auto window = sway().waitForWindow(
            [&](const testsupport::WaylandWindow& w) { return w.appId == appId; });
        EXPECT_TRUE(window) << "no window of " << appId;
        if (window) {
            EXPECT_TRUE(sway().focus(*window));
        }
        return foot;
    }

    // The primary selection's text, as another Wayland program would paste it.
    std::string primaryText()
    {
        const std::string file = workFile("primary.txt");
        sway().run({"sh", "-c", "exec wl-paste --primary --no-newline > \"$1\"", "sh", file}, 5s);
        return testsupport::readFile(file);
    }

    std::string workFile(const std::string& name) const { return sway().workDir() + "/" + name; }

    bool waitForText(const std::string& path, const std::string& expected)
    {
        return WaylandSession::waitUntil([&] { return testsupport::readFile(path) == expected; },
                                         10s);
    }

    std::shared_ptr<Display> m_display;
    std::unique_ptr<WaylandKeys> m_keys;
    std::unique_ptr<WaylandToplevels> m_toplevels;
};

TEST_F(WaylandKeysTest, LettersShiftAndBackSpaceReachATerminal)
{
    const auto foot = catInFoot("typed.txt");
    type("Helloo");
    m_keys->tap(vk::Back);
    type(" World 42\n");
    EXPECT_TRUE(waitForText(workFile("typed.txt"), "Hello World 42\n"))
        << testsupport::readFile(workFile("typed.txt"));
}

// foot is a terminal by its app id: its paste keys (Ctrl+Shift+V for the clipboard,
// Shift+Insert for the primary selection) bring the text in, and cat, still running, writes it.
TEST_F(WaylandKeysTest, TerminalPasteKeysIntoFoot)
{
    auto clipboard = sway().launch({"wl-copy", "--foreground", "from the clipboard"}, "copy");
    auto primary =
        sway().launch({"wl-copy", "--foreground", "--primary", "from primary"}, "primary");
    // Both selections taken before any key: on a busy machine wl-copy may be slow to start.
    ASSERT_TRUE(WaylandSession::waitUntil(
        [&] { return sway().clipboardText() == std::optional<std::string>("from the clipboard"); },
        10s));
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return primaryText() == "from primary"; }, 10s));
    const auto foot = catInFoot("pasted.txt");
    const auto window = m_toplevels->waitForAppId("foot", 10s);
    ASSERT_TRUE(window);
    const auto terminal = platform::terminalPasteOf(*m_toplevels, *window, "");
    ASSERT_EQ(terminal, platform::TerminalPaste::ClipboardCtrlShiftV);

    m_keys->releaseHeldModifiers();
    platform::sendPaste(*m_keys, terminal);
    type("\n");
    // The terminal reads a paste from its owner as it comes; a second paste key while the first
    // is still coming in was seen to be dropped.
    ASSERT_TRUE(waitForText(workFile("pasted.txt"), "from the clipboard\n"))
        << testsupport::readFile(workFile("pasted.txt"));
    platform::sendPaste(*m_keys, platform::TerminalPaste::PrimaryShiftInsert);
    type("\n");
    EXPECT_TRUE(waitForText(workFile("pasted.txt"), "from the clipboard\nfrom primary\n"))
        << testsupport::readFile(workFile("pasted.txt"));
}

// The keys of a select-and-copy expansion in a native GTK editor: the word before the caret
// selected and copied, a selection by characters, BackSpace, a paste, a save.
TEST_F(WaylandKeysTest, SelectCopyAndPasteInAGtkEditor)
{
    const std::string path = workFile("note.txt");
    testsupport::writeFile(path, "");
    sway().handOver(path);
    const auto mousepad = sway().launchMousepad(path);
    const auto window = sway().waitForWindow(
        [](const testsupport::WaylandWindow& w) { return w.appId == "mousepad"; });
    ASSERT_TRUE(window) << "mousepad did not show";
    ASSERT_TRUE(sway().focus(*window));
    const auto id = m_toplevels->waitForAppId("mousepad", 10s);
    ASSERT_TRUE(id);
    EXPECT_FALSE(platform::terminalPasteOf(*m_toplevels, *id, ""));

    type("abc def");
    chord({vk::Control, vk::Shift}, vk::Left);
    chord({vk::Control}, 'C');
    EXPECT_TRUE(WaylandSession::waitUntil(
        [&] { return sway().clipboardText() == std::optional<std::string>("def"); }, 10s))
        << sway().clipboardText().value_or("(no clipboard)");
    m_keys->tap(vk::End);
    chord({vk::Shift}, vk::Left);
    chord({vk::Shift}, vk::Left);
    m_keys->tap(vk::Back);
    chord({vk::Control}, 'V');
    chord({vk::Control}, 'S');
    EXPECT_TRUE(WaylandSession::waitUntil(
        [&] {
            std::string text = testsupport::readFile(path);
            while (!text.empty() && text.back() == '\n')
                text.pop_back();
            return text == "abc ddef";
        },
        10s))
        << testsupport::readFile(path);
}

// The keymap goes with the keys: made from the user's layout where the seat has no keyboard
// yet, and taken from the seat's keyboard where it has one, so that a second keyboard of ours
// types with the layout the seat already uses, whatever the environment says.
using WaylandKeymapTest = testsupport::WaylandFixture<testsupport::SwayLife::Test>;

TEST_F(WaylandKeymapTest, TheUsersLayoutThenTheSeatsKeymap)
{
    WaylandSession& session = sway();
    const auto display = std::make_shared<Display>(session.waylandDisplay());
    ASSERT_TRUE(display->connected()) << display->why();
    const char* saved = std::getenv("XKB_DEFAULT_LAYOUT");
    const std::string before = saved ? saved : "";
    ::setenv("XKB_DEFAULT_LAYOUT", "de", 1);
    WaylandKeys german(display);
    ::setenv("XKB_DEFAULT_LAYOUT", "us", 1);
    WaylandKeys second(display);
    if (saved)
        ::setenv("XKB_DEFAULT_LAYOUT", before.c_str(), 1);
    else
        ::unsetenv("XKB_DEFAULT_LAYOUT");
    ASSERT_TRUE(german.ready()) << german.why();
    ASSERT_TRUE(second.ready()) << second.why();
    // On a German layout the key Y of a US one types Z.
    ASSERT_EQ(german.keymap()->keyFor('Z', 0), std::optional<std::uint32_t>(KEY_Y));
    EXPECT_EQ(second.keymap()->keyFor('Z', 0), std::optional<std::uint32_t>(KEY_Y));

    const auto foot = session.launch({"foot", "sh", "-c", "exec cat > zy.txt"}, "foot");
    const auto window = session.waitForWindow(
        [](const testsupport::WaylandWindow& w) { return w.appId == "foot"; });
    ASSERT_TRUE(window);
    ASSERT_TRUE(session.focus(*window));
    for (WaylandKeys* keys : {&german, &second}) {
        keys->tap('Z');
        keys->tap('Y');
        keys->tap(vk::Return);
        keys->flush();
    }
    const std::string path = session.workDir() + "/zy.txt";
    EXPECT_TRUE(
        WaylandSession::waitUntil([&] { return testsupport::readFile(path) == "zy\nzy\n"; }, 10s))
        << testsupport::readFile(path);
}

} // namespace

// SPDX-License-Identifier: MIT
// The clipboard manager on a headless sway: its chord (the two modifiers alone, a binding of
// the compositor) opens the sheet over the editor, and Enter pastes the chosen item back into
// the window the user came from, made active again through the compositor's toplevel list,
// even when the user looked at another window while the sheet was open.
#include "tests/e2e/WaylandQuillerFixture.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::WaylandEditor;
using testsupport::WaylandSession;
using testsupport::WaylandWindow;

namespace {

const std::string kNewest = "Grüße aus der Ablage\n  – zweite Zeile Ω";

class WaylandPasteBackE2ETest
    : public testsupport::WaylandQuillerFixture<::testing::TestWithParam<WaylandEditor>>
{
};

TEST_P(WaylandPasteBackE2ETest, TheManagersEnterPastesIntoTheEditorTheUserCameFrom)
{
    const WaylandEditor& editor = GetParam();
    startQuiller({}, {"an older item", kNewest});
    // Another window the user looks at while the sheet is open; its terminal job writes what
    // it is typed as it comes, control keys made visible (a Ctrl+V as "^V").
    const auto other = sway().launch(
        {"foot", "--app-id=bystander", "sh", "-c", "stty -icanon -iexten; exec cat -v > other.txt"},
        "bystander");
    const auto bystander =
        sway().waitForWindow([](const WaylandWindow& w) { return w.appId == "bystander"; });
    ASSERT_TRUE(bystander);
    const auto window = openEditor(editor, "pasted.txt");
    ASSERT_TRUE(window);
    ASSERT_TRUE(sway().type("x "));

    ASSERT_TRUE(sway().key("ctrl+shift"));
    const auto sheet = sway().waitForWindow(
        [](const WaylandWindow& w) { return w.appId == "scrivlet" && w.title == "Clipboard"; },
        10s);
    ASSERT_TRUE(sheet);
    // The sheet comes up with the keyboard, as over any window the user works in.
    ASSERT_TRUE(WaylandSession::waitUntil([&] {
        const auto focused = sway().focusedWindow();
        return focused && focused->id == sheet->id;
    }));
    // A look at the other window, and back to the sheet: the compositor would give the
    // keyboard to the other window once the sheet goes. The toolkit asks the compositor to
    // activate its window whenever the focus moves inside it, and a grant that comes late (under
    // load) takes the keyboard back from a look taken at once; the user then looks again.
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return sway().focus(*bystander); }, 20s));
    ASSERT_TRUE(sway().focus(*sheet));
    const std::size_t boundBefore = logCount("bound ");
    // Enter on a keyboard of the user's layout, held while the sheet goes, as a hand does:
    // the paste may be typed before it is released, and the release then reaches the editor.
    // (A keyboard of another layout releasing a key there, between our keys and the moment the
    // editor reads them, would make a GTK editor read our Ctrl+V through that layout.)
    ASSERT_TRUE(m_keys->key(platform::vk::Return, true));
    m_keys->flush();
    EXPECT_TRUE(sway().waitUntilGone(*sheet));
    m_keys->key(platform::vk::Return, false);
    m_keys->flush();

    // The sheet goes, the editor is the active window again and holds the newest item.
    ASSERT_TRUE(WaylandSession::waitUntil([&] {
        const auto focused = sway().focusedWindow();
        return focused && focused->id == window->id;
    }));
    // The paste is over once the program binds its chords again, after the sheet's run. Only
    // then does the test type its line end or save: a keyboard that joins the seat (each
    // typing run of the test's is one) makes sway enter the focused window anew, and from then
    // on the clipboard offer the editor had is void, so a paste still being fetched is lost.
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("bound ") > boundBefore; }, 10s));
    EXPECT_TRUE(waitForEditorText(editor, "pasted.txt", "x " + kNewest))
        << testsupport::readFile(workFile("pasted.txt"));
    EXPECT_EQ(logCount("the application did not"), 0u);
    // The other window got nothing: what is typed into it now is all it has.
    ASSERT_TRUE(sway().focus(*bystander));
    ASSERT_TRUE(sway().type("fence"));
    ASSERT_TRUE(sway().key("Return"));
    EXPECT_TRUE(WaylandSession::waitUntil([&] {
        return testsupport::readFile(workFile("other.txt")) == "fence\n";
    })) << testsupport::readFile(workFile("other.txt"));
}

INSTANTIATE_TEST_SUITE_P(Editors, WaylandPasteBackE2ETest,
                         ::testing::ValuesIn(testsupport::waylandEditors()),
                         [](const auto& row) { return row.param.appId; });

} // namespace

// SPDX-License-Identifier: MIT
// Expansion on a headless sway, in the native editors and the terminal: the hot key is the
// compositor's binding, the keys are the program's virtual keyboard, and the user's clipboard,
// text or not, is given back byte for byte. In a terminal no word is known for certain (no key
// stream on Wayland), so nothing is sent there, and a job running in it goes on undisturbed.
#include "tests/e2e/WaylandQuillerFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace std::chrono_literals;
using testsupport::WaylandEditor;
using testsupport::WaylandSession;
using testsupport::WaylandWindow;

namespace {

const std::string kReplacement = "Grüße\n  – ok\nΩ";

struct ExpansionCase
{
    WaylandEditor editor;
    // The user's clipboard before the hot key, in one type.
    std::string type;
    std::string bytes;
};

void PrintTo(const ExpansionCase& row, std::ostream* out)
{
    *out << row.editor.appId << ", the clipboard " << row.bytes.size() << " bytes of " << row.type;
}

std::string binaryBytes()
{
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 3000; ++i)
        bytes += static_cast<char>((i * 37) & 0xff);
    return bytes;
}

std::vector<ExpansionCase> expansionCases()
{
    std::vector<ExpansionCase> cases;
    for (const WaylandEditor& editor : testsupport::waylandEditors()) {
        if (editor.appId == "mousepad")
            cases.push_back({editor, "image/png", binaryBytes()});
        else
            cases.push_back({editor, "text/plain;charset=utf-8", "Des Nutzers Text ✓\nZeile 2"});
    }
    return cases;
}

class WaylandExpansionE2ETest
    : public testsupport::WaylandQuillerFixture<::testing::TestWithParam<ExpansionCase>>
{
};

TEST_P(WaylandExpansionE2ETest, ExpandsAMultiLineTextAndGivesTheClipboardBack)
{
    const ExpansionCase& row = GetParam();
    startQuiller({{"abc", kReplacement}});
    const auto usersClipboard = copy(row.type, row.bytes);
    const auto window = openEditor(row.editor, "typed.txt");
    ASSERT_TRUE(window);
    ASSERT_TRUE(sway().type("x abc"));

    ASSERT_TRUE(sway().key("ctrl+grave"));
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("resolution done") == 1; }, 15s))
        << quiller->log();
    if (row.editor.terminal) {
        EXPECT_EQ(logCount("a terminal, and the word before the caret is not known for certain: "
                           "nothing sent"),
                  1u);
        EXPECT_EQ(logCount("resolution done: nothing expanded"), 1u);
        // The clipboard was not even taken: its owner still serves it.
        EXPECT_TRUE(usersClipboard->running());
    } else {
        EXPECT_EQ(logCount("resolution done: expanded"), 1u);
    }

    // The user's clipboard is back, whole.
    EXPECT_EQ(pasted(row.type), std::optional<std::string>(row.bytes));
    EXPECT_TRUE(waitForEditorText(row.editor, "typed.txt",
                                  row.editor.terminal ? "x abc" : "x " + kReplacement))
        << testsupport::readFile(workFile("typed.txt"));
    EXPECT_EQ(pasted(row.type), std::optional<std::string>(row.bytes));
}

INSTANTIATE_TEST_SUITE_P(Editors, WaylandExpansionE2ETest, ::testing::ValuesIn(expansionCases()),
                         [](const auto& row) { return row.param.editor.appId; });

using WaylandTerminalJobE2ETest = testsupport::WaylandQuillerFixture<>;

// A job in the terminal is neither interrupted nor fed: after the hot key it still writes.
TEST_F(WaylandTerminalJobE2ETest, AJobInTheTerminalRunsOnThroughTheExpansionKey)
{
    startQuiller({{"abc", kReplacement}});
    const std::string counter = workFile("counter.txt");
    const WaylandEditor job{
        "foot",
        [](WaylandSession& s, const std::string& file) {
            return s.launchFoot({"sh", "-c",
                                 "i=0; while :; do i=$((i+1)); echo $i > \"$1\"; sleep 0.05; done",
                                 "sh", file});
        },
        true};
    const auto window = openEditor(job, "counter.txt");
    ASSERT_TRUE(window);
    auto count = [&] { return std::atoi(testsupport::readFile(counter).c_str()); };
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return count() > 0; }));
    ASSERT_TRUE(sway().type("abc"));

    ASSERT_TRUE(sway().key("ctrl+grave"));
    ASSERT_TRUE(WaylandSession::waitUntil([&] { return logCount("resolution done") == 1; }, 15s))
        << quiller->log();
    EXPECT_EQ(logCount("nothing sent"), 1u);
    // The fence: the job goes on counting after the resolution is over.
    const int after = count();
    EXPECT_TRUE(WaylandSession::waitUntil([&] { return count() > after + 5; }))
        << "the job stopped at " << after;
    EXPECT_TRUE(editorProcess->running());
}

} // namespace

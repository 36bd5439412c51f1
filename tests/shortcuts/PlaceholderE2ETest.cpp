// SPDX-License-Identifier: MIT
// Placeholders in shortcut texts, as a user meets them in a GTK editor and in xterm: the caret
// left at the cursor (the next typed letter lands there), the user's clipboard carried into
// the text, today's date; and the user's clipboard back afterwards.
#include "tests/shortcuts/ExpansionE2EFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace std::chrono_literals;
using testsupport::kMousepad;
using testsupport::readFile;
using testsupport::today;
using testsupport::XSession;
using testsupport::XWindow;

namespace {

const char* const kKey = "K-4711";

class PlaceholderE2ETest : public testsupport::ExpansionE2EFixture
{
};

TEST_F(PlaceholderE2ETest, InAnEditorOnTheKnownWordAndTheCopyPath)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startEditor(kMousepad));
    ASSERT_NO_FATAL_FAILURE(userCopies(kKey));

    // The word known from the keys typed.
    ASSERT_TRUE(session.type("pc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    ASSERT_TRUE(session.type("X"));
    session.key("End");
    // After the caret moved the word is asked from the editor with a copy.
    ASSERT_TRUE(session.type(" sq"));
    session.key("Left");
    session.key("Right");
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    ASSERT_TRUE(session.type(" td"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    EXPECT_EQ(knownWords(), 2u);
    EXPECT_EQ(resolutions(), 3u);

    const std::string expected =
        "<p>X</p> select * from t where id = '" + std::string(kKey) + "' " + today();
    EXPECT_EQ(editorText(expected), expected);
    EXPECT_EQ(session.clipboardText(), kKey);
}

TEST_F(PlaceholderE2ETest, InXtermThroughTheShellsLineEditor)
{
    ASSERT_NO_FATAL_FAILURE(prepare());
    ASSERT_NO_FATAL_FAILURE(startQuiller());
    ASSERT_NO_FATAL_FAILURE(startShell());
    ASSERT_NO_FATAL_FAILURE(userCopies(kKey));

    // Left moves the shell's cursor: the X lands between the tags. Ctrl+E goes back to the
    // end of the line.
    ASSERT_TRUE(session.type("printf '%s\\n' ' pc"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    ASSERT_TRUE(session.type("X"));
    session.key("ctrl+e");
    ASSERT_TRUE(session.type("' \" sq"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    ASSERT_TRUE(session.type("\" ' td"));
    ASSERT_NO_FATAL_FAILURE(pressHotKey());
    ASSERT_TRUE(session.type("' > out.txt\n"));
    EXPECT_TRUE(
        XSession::waitUntil([&] { return std::filesystem::exists(session.file("out.txt")); }, 10s));
    EXPECT_EQ(readFile(session.file("out.txt")), " <p>X</p>\n select * from t where id = '" +
                                                     std::string(kKey) + "'\n " + today() + "\n");
    EXPECT_EQ(knownWords(), 3u);
    EXPECT_EQ(session.clipboardText(), kKey);
}

} // namespace

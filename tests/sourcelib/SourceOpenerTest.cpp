// SPDX-License-Identifier: MIT
#include "sourcelib/SourceOpener.h"
#include "tests/support/RecordingLauncher.h"

#include <gtest/gtest.h>

namespace {

using testsupport::RecordingLauncher;
using Kind = RecordingLauncher::Kind;
using Request = RecordingLauncher::Request;

// Builds an entry with only path and openWith set, so that each case varies just those two fields.
sourcelib::SourceEntry entry(const std::string& path, const std::string& openWith)
{
    sourcelib::SourceEntry e;
    e.path = path;
    e.openWith = openWith;
    return e;
}

TEST(SourceOpener, TheOpenWithCodeAndTheEditorDecideHowAFileOpens)
{
    // One row: the entry's path and open-with code, the configured editor, and the single launch
    // request the opener is expected to make.
    struct Case
    {
        std::string path, openWith, editor;
        Request expected;
    };
    const std::string file = "/src/my list.cpp";
    // In these rows only the lowercase code "txt" consults the editor: "TXT", "assoc_app" and an
    // empty code all open the file as a document. With "txt", the exact name "notepad" means the
    // text editor, while "Notepad" or a full path runs that program with the file as its one
    // argument. The working directory is the file's folder, and empty for a bare file name.
    const std::vector<Case> cases{
        {file, "txt", "notepad", {Kind::TextEditor, file, {}, "/src"}},
        {file, "txt", "/usr/bin/my editor", {Kind::Program, "/usr/bin/my editor", {file}, "/src"}},
        {file, "txt", "Notepad", {Kind::Program, "Notepad", {file}, "/src"}},
        {file, "assoc_app", "notepad", {Kind::Document, file, {}, "/src"}},
        {file, "", "notepad", {Kind::Document, file, {}, "/src"}},
        {file, "TXT", "notepad", {Kind::Document, file, {}, "/src"}},
        {"list.cpp", "txt", "notepad", {Kind::TextEditor, "list.cpp", {}, ""}},
    };
    for (const Case& c : cases) {
        RecordingLauncher launcher;
        EXPECT_TRUE(sourcelib::openSource(launcher, entry(c.path, c.openWith), c.editor).started);
        // Each open must make exactly one request, and ASSERT stops the case before indexing an
        // empty list.
        ASSERT_EQ(launcher.requests.size(), 1u);
        EXPECT_EQ(launcher.requests[0], c.expected) << c.openWith << " " << c.editor;
    }
}

TEST(SourceOpener, AFailureComesBackWithItsReason)
{
    RecordingLauncher launcher;
    // The recording launcher refuses this program, and the outcome must carry the launcher's
    // refusal text unchanged.
    launcher.failing = {"/usr/bin/gone"};
    const auto outcome = sourcelib::openSource(launcher, entry("/a/b", "txt"), "/usr/bin/gone");
    EXPECT_FALSE(outcome.started);
    EXPECT_EQ(outcome.reason, "refused by the test");
}

TEST(SourceOpener, ExploreShowsTheFolderOfThePath)
{
    // Pairs of path and expected folder: a file at the root gives "/", a bare name gives ".", and
    // a relative path keeps its relative folder.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"/src/util/list.cpp", "/src/util"},
        {"/list.cpp", "/"},
        {"list.cpp", "."},
        {"rel/list.cpp", "rel"},
        {"/with space/a b.c", "/with space"},
    };
    for (const auto& [path, folder] : cases) {
        RecordingLauncher launcher;
        sourcelib::exploreFolderOf(launcher, path);
        ASSERT_EQ(launcher.requests.size(), 1u);
        // A folder request carries no arguments and no working directory.
        EXPECT_EQ(launcher.requests[0], (Request{Kind::Folder, folder, {}, {}})) << path;
    }
}

} // namespace

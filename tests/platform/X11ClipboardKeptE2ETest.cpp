// SPDX-License-Identifier: MIT
// The snapshot of another owner's content read when it changed: it stands in for the save
// while the ownership is the same, and never once it may not be.
#include "platform/ClipboardSnapshotCache.h"
#include "tests/platform/X11ClipboardFixture.h"

#include <gtest/gtest.h>

#include <csignal>

// After Qt's headers: X11's macros would take the place of Qt's names.
#include "platform/x11/SelectionReader.h"

#include <X11/Xlib.h>

using namespace std::chrono_literals;
using platform::Clipboard;
using testsupport::X11ClipboardTest;
using testsupport::XSession;

namespace {

std::string formatOf(const platform::ClipboardSnapshot& snapshot, const std::string& name)
{
    for (const auto& [format, data] : snapshot.formats)
        if (format == name)
            return data.toStdString();
    return "(none)";
}

TEST_F(X11ClipboardTest, ContentKeptAtItsChangeIsSavedWithoutAskingItsOwnerAgain)
{
    std::string picture = "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 3000; ++i)
        picture += static_cast<char>(i * 11);
    Clipboard::Serial kept = clipboard->snapshotsKept();
    otherCopies(picture, "image/png");
    ASSERT_TRUE(XSession::waitUntil([&] { return clipboard->snapshotsKept() > kept; }, 5s));

    // The owner answers nothing any more: only the kept snapshot can give its content.
    const pid_t owner = owners.back()->pid();
    ::kill(owner, SIGSTOP);
    const platform::ClipboardSnapshot saved = clipboard->save();
    EXPECT_TRUE(saved.hadOwner);
    EXPECT_TRUE(saved.complete) << saved.why;
    EXPECT_EQ(formatOf(saved, "image/png"), picture);

    // The same window takes the clipboard again (here for another client, which answers
    // nothing): what it holds now is not known, and the owner is asked, not the snapshot.
    Display* other = XOpenDisplay(session.display().c_str());
    ASSERT_NE(other, nullptr);
    const Atom selection = XInternAtom(other, "CLIPBOARD", False);
    const Window window = XGetSelectionOwner(other, selection);
    ASSERT_NE(window, static_cast<Window>(None));
    XSetSelectionOwner(other, selection, window, CurrentTime);
    XSync(other, False);
    const platform::ClipboardSnapshot again = clipboard->save();
    EXPECT_TRUE(again.hadOwner);
    EXPECT_FALSE(again.complete);
    EXPECT_TRUE(again.formats.empty());
    ::kill(owner, SIGCONT);
    XCloseDisplay(other);

    // A new owner's content is kept in its turn, and our own content is never taken for it.
    kept = clipboard->snapshotsKept();
    otherCopies("third é");
    ASSERT_TRUE(XSession::waitUntil([&] { return clipboard->snapshotsKept() > kept; }, 5s));
    EXPECT_EQ(clipboard->save().text, "third é");
    ASSERT_TRUE(clipboard->setText("ours", Clipboard::Content::Transient));
    EXPECT_EQ(clipboard->save().text, "ours");
    ASSERT_TRUE(clipboard->restore(saved));
    EXPECT_EQ(pasted("image/png"), picture);
    EXPECT_EQ(clipboard->save().text, "");
    EXPECT_EQ(formatOf(clipboard->save(), "image/png"), picture);
}

TEST_F(X11ClipboardTest, ContentMarkedSecretOrTooLargeIsNotKept)
{
    // A reader of its own, so that each keep is seen to its end.
    Display* display = XOpenDisplay(session.display().c_str());
    ASSERT_NE(display, nullptr);
    platform::x11::Atoms atoms{};
    atoms.intern(display, "CLIPBOARD");
    platform::x11::SelectionReader reader(atoms);
    ASSERT_TRUE(reader.ready());

    struct Case
    {
        const char* what;
        std::string bytes;
        const char* target;
        bool kept;
    };
    const Case cases[] = {
        {"plain text", "plain", "UTF8_STRING", true},
        // A password manager's content is read only when the user expands, never held on to.
        // (xclip offers one target: the hint alone stands for the secret content here.)
        {"marked secret", "secret", "x-kde-passwordManagerHint", false},
        {"more than is kept", std::string(platform::ClipboardSnapshotCache::kKeptLimit + 10, 'l'),
         "UTF8_STRING", false},
    };
    for (const Case& c : cases) {
        otherCopies(c.bytes, c.target);
        EXPECT_EQ(reader.keepSnapshot(), c.kept) << c.what;
        // The owner answers nothing any more: a save is whole only from a kept snapshot.
        const pid_t owner = owners.back()->pid();
        ::kill(owner, SIGSTOP);
        const platform::ClipboardSnapshot saved = reader.save();
        EXPECT_EQ(saved.complete, c.kept) << c.what;
        if (c.kept) {
            EXPECT_EQ(saved.text, c.bytes) << c.what;
        }
        ::kill(owner, SIGCONT);
    }
    XCloseDisplay(display);
}

} // namespace

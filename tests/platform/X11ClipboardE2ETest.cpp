// SPDX-License-Identifier: MIT
// The CLIPBOARD selection against other X clients on a private server: what they paste from
// us, what we read and keep from them, large contents in pieces, and the evidence we wait for.
#include "tests/platform/X11ClipboardFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;
using platform::Clipboard;
using testsupport::X11ClipboardTest;
using testsupport::XSession;

namespace {

TEST_F(X11ClipboardTest, OurTextIsPastedInEveryTextFormat)
{
    const std::string text = "line one\nline two é ß 日本語";
    ASSERT_TRUE(clipboard->setText(text));
    EXPECT_TRUE(clipboard->ownedByUs());
    EXPECT_EQ(clipboard->text(), text);
    EXPECT_EQ(pasted("UTF8_STRING"), text);
    EXPECT_EQ(pasted("text/plain;charset=utf-8"), text);
    EXPECT_EQ(pasted("TEXT"), text);
    EXPECT_EQ(pasted("STRING"), "line one\nline two \xE9 \xDF ???"); // Latin-1
    const auto targets = pasted("TARGETS");
    ASSERT_TRUE(targets);
    EXPECT_EQ(targets->find("x-kde-passwordManagerHint"), std::string::npos);

    // Our passing contents tell clipboard managers to leave them out.
    ASSERT_TRUE(clipboard->setText("cb_empty123", Clipboard::Content::Transient));
    EXPECT_EQ(pasted("x-kde-passwordManagerHint"), "secret");
}

TEST_F(X11ClipboardTest, AnotherOwnerIsSeenReadAndTold)
{
    ASSERT_TRUE(clipboard->setText("ours"));
    QSignalSpy changes(clipboard.get(), &Clipboard::ownerChanged);
    const auto before = clipboard->foreignOwnerChanges();
    otherCopies("theirs é");
    EXPECT_TRUE(clipboard->waitForForeignOwner(before, 1s));
    EXPECT_FALSE(clipboard->ownedByUs());
    EXPECT_EQ(clipboard->text(), "theirs é");
    // Told in our own thread: ours first, then theirs.
    EXPECT_TRUE(XSession::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return changes.count() >= 1 && !changes.last().at(0).toBool();
        },
        5s));
    // No change since: the wait ends by its timeout.
    EXPECT_FALSE(clipboard->waitForForeignOwner(clipboard->foreignOwnerChanges(), 50ms));
}

TEST_F(X11ClipboardTest, ASnapshotGivesBackEveryFormatWhole)
{
    std::string picture = "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 5000; ++i)
        picture += static_cast<char>(i * 7);
    otherCopies(picture, "image/png");
    const platform::ClipboardSnapshot saved = clipboard->save();
    EXPECT_TRUE(saved.hadOwner);
    EXPECT_FALSE(saved.textOnly);
    ASSERT_TRUE(clipboard->setText("replacement", Clipboard::Content::Transient));
    EXPECT_EQ(pasted("UTF8_STRING"), "replacement");

    ASSERT_TRUE(clipboard->restore(saved));
    EXPECT_EQ(pasted("image/png"), picture);
    const auto targets = pasted("TARGETS");
    ASSERT_TRUE(targets);
    EXPECT_NE(targets->find("image/png"), std::string::npos);
    // The picture is not turned into text.
    EXPECT_FALSE(pasted("UTF8_STRING"));
}

TEST_F(X11ClipboardTest, LargeContentsTravelInPiecesBothWays)
{
    std::string big;
    big.reserve(3'000'000);
    for (int i = 0; big.size() < 3'000'000; ++i)
        big += "line " + std::to_string(i) + " é\n";
    otherCopies(big);
    const std::string read = clipboard->text();
    EXPECT_TRUE(read == big) << read.size() << " bytes read of " << big.size();
    const platform::ClipboardSnapshot saved = clipboard->save();
    EXPECT_TRUE(saved.text == big) << saved.text.size() << " bytes kept of " << big.size();

    ASSERT_TRUE(clipboard->setText("small"));
    ASSERT_TRUE(clipboard->restore(saved));
    const std::string back = pasted("UTF8_STRING").value_or("");
    EXPECT_TRUE(back == big) << back.size() << " bytes pasted of " << big.size();
}

TEST_F(X11ClipboardTest, AnEmptyClipboardIsGivenBackEmpty)
{
    const platform::ClipboardSnapshot saved = clipboard->save();
    EXPECT_FALSE(saved.hadOwner);
    EXPECT_EQ(clipboard->text(), "");
    ASSERT_TRUE(clipboard->setText("passing", Clipboard::Content::Transient));
    ASSERT_TRUE(clipboard->restore(saved));
    EXPECT_TRUE(XSession::waitUntil([&] { return !session.clipboardText().has_value(); }, 5s));
    EXPECT_FALSE(clipboard->ownedByUs());
}

TEST_F(X11ClipboardTest, FetchedMeansSomeoneTookOurTextAndThenWentQuiet)
{
    ASSERT_TRUE(clipboard->setText("to paste"));
    EXPECT_FALSE(clipboard->waitForFetched(20ms, 100ms));
    auto reader = session.launch({"xclip", "-selection", "clipboard", "-o"}, "reader");
    EXPECT_TRUE(clipboard->waitForFetched(20ms, 5s));
    reader->waitForExit(5s);
    // Each new content needs its own fetch.
    ASSERT_TRUE(clipboard->setText("next"));
    EXPECT_FALSE(clipboard->waitForFetched(20ms, 100ms));
}

// A desktop clipboard manager as the freedesktop convention has it: owns CLIPBOARD_MANAGER and,

} // namespace

// SPDX-License-Identifier: MIT
// When a snapshot of the clipboard read at its change may stand in for a save at the hot key.
#include "platform/ClipboardSnapshotCache.h"

#include <gtest/gtest.h>

#include <string>

using platform::ClipboardSnapshot;
using platform::ClipboardSnapshotCache;
using Ownership = ClipboardSnapshotCache::Ownership;

namespace {

// An owner window and a second value; the cases below treat a change in either one as a change of
// ownership.
constexpr Ownership kEditor{0x1200007, 4};

// The PNG data holds a NUL, so its QByteArray is built with an explicit length of 6.
ClipboardSnapshot picture()
{
    ClipboardSnapshot snapshot;
    snapshot.hadOwner = true;
    snapshot.formats = {{"UTF8_STRING", "caption"}, {"image/png", QByteArray("\x89PNG\0\1", 6)}};
    snapshot.text = "caption";
    return snapshot;
}

TEST(ClipboardSnapshotCacheTest, AKeptSnapshotAnswersWholeWhileTheOwnershipIsTheSame)
{
    ClipboardSnapshotCache cache;
    // keep takes the ownership before and after the read and whether the content is ours, and it
    // returns whether it kept the snapshot.
    ASSERT_TRUE(cache.keep(picture(), kEditor, kEditor, false));
    const auto kept = cache.current(kEditor, false);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->hadOwner);
    EXPECT_TRUE(kept->complete);
    EXPECT_EQ(kept->text, "caption");
    ASSERT_EQ(kept->formats.size(), 2u);
    EXPECT_EQ(kept->formats[1].first, "image/png");
    EXPECT_EQ(kept->formats[1].second, QByteArray("\x89PNG\0\1", 6));
    // Asked again, it is still there.
    EXPECT_TRUE(cache.current(kEditor, false));
}

TEST(ClipboardSnapshotCacheTest, AnyChangeOfOwnershipSinceTheReadIsNotAnswered)
{
    struct Case
    {
        const char* what;
        Ownership now;
        bool ownedByUs;
    };
    // Each case must be refused while the cache still holds the snapshot, so asking with the
    // original ownership answers again.
    const Case cases[] = {
        {"another owner window", {0x2400003, 5}, false},
        // The same window took the clipboard again: new content, same owner.
        {"the same owner took it again", {kEditor.owner, 5}, false},
        {"the owner went away", {0, 5}, false},
        {"our own write", {0x3000001, 5}, true},
        {"our own write, told only by the flag", kEditor, true},
    };
    for (const Case& c : cases) {
        ClipboardSnapshotCache cache;
        ASSERT_TRUE(cache.keep(picture(), kEditor, kEditor, false)) << c.what;
        EXPECT_FALSE(cache.current(c.now, c.ownedByUs)) << c.what;
        // Still kept: the ownership it belongs to may be asked again.
        EXPECT_TRUE(cache.current(kEditor, false)) << c.what;
    }
}

TEST(ClipboardSnapshotCacheTest, WhatMayNotStandInForTheSaveIsNeverKept)
{
    ClipboardSnapshot incomplete = picture();
    incomplete.complete = false;
    incomplete.formats.clear();
    incomplete.text.clear();
    incomplete.why = "the clipboard's owner did not send its content in time";

    ClipboardSnapshot tooLarge = picture();
    // One extra format of kKeptLimit bytes exceeds the limit; justFits sizes its extra data from
    // kKeptLimit less the picture's size less one, and is expected to be kept.
    tooLarge.formats.emplace_back("image/bmp", QByteArray(ClipboardSnapshotCache::kKeptLimit, 'x'));
    ClipboardSnapshot justFits = picture();
    justFits.formats.emplace_back("x", QByteArray(ClipboardSnapshotCache::kKeptLimit -
                                                      ClipboardSnapshotCache::sizeOf(picture()) - 1,
                                                  'x'));

    ClipboardSnapshot secret = picture();
    // "secret" followed by a newline still counts as secret, while the hint "public" does not.
    secret.formats.emplace_back("x-kde-passwordManagerHint", "secret\n");
    ClipboardSnapshot notSecret = picture();
    notSecret.formats.emplace_back("x-kde-passwordManagerHint", "public");

    ClipboardSnapshot noOwner;
    noOwner.hadOwner = false;

    struct Case
    {
        const char* what;
        ClipboardSnapshot snapshot;
        Ownership before;
        Ownership after;
        bool ours;
        bool kept;
    };
    // A snapshot is kept only when it is complete, within the limit, not marked secret, unchanged
    // in ownership during the read, not ours and with an owner.
    const Case cases[] = {
        {"whole", picture(), kEditor, kEditor, false, true},
        {"not read whole", incomplete, kEditor, kEditor, false, false},
        {"larger than kept", tooLarge, kEditor, kEditor, false, false},
        {"just within the limit", justFits, kEditor, kEditor, false, true},
        {"marked secret", secret, kEditor, kEditor, false, false},
        {"a hint that is not secret", notSecret, kEditor, kEditor, false, true},
        {"the owner changed during the read", picture(), kEditor, {kEditor.owner, 5}, false, false},
        {"another owner by the end of the read", picture(), kEditor, {0x2400003, 4}, false, false},
        {"our own content", picture(), kEditor, kEditor, true, false},
        {"no owner", noOwner, {0, 4}, {0, 4}, false, false},
    };
    for (const Case& c : cases) {
        ClipboardSnapshotCache cache;
        EXPECT_EQ(cache.keep(c.snapshot, c.before, c.after, c.ours), c.kept) << c.what;
        EXPECT_EQ(cache.holds(), c.kept) << c.what;
        // current is asked with the ownership from before the read, so it answers exactly when the
        // snapshot was kept.
        EXPECT_EQ(cache.current(c.before, false).has_value(), c.kept) << c.what;
    }
}

TEST(ClipboardSnapshotCacheTest, AReadThatMayNotBeKeptDropsTheEarlierOne)
{
    ClipboardSnapshotCache cache;
    // A keep that is refused also drops the snapshot kept earlier, so neither ownership gets an
    // answer.
    ASSERT_TRUE(cache.keep(picture(), kEditor, kEditor, false));
    ClipboardSnapshot secret = picture();
    secret.formats.emplace_back("x-kde-passwordManagerHint", "secret");
    const Ownership next{0x2400003, 5};
    EXPECT_FALSE(cache.keep(secret, next, next, false));
    // Neither the secret nor the content before it answers.
    EXPECT_FALSE(cache.current(next, false));
    EXPECT_FALSE(cache.current(kEditor, false));
}

} // namespace

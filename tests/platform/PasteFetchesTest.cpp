// SPDX-License-Identifier: MIT
#include "platform/PasteFetches.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using platform::PasteFetches;

namespace {

// Two distinct requestor ids; their values carry no meaning.
constexpr PasteFetches::Requestor kBrowser = 7;
constexpr PasteFetches::Requestor kEditor = 9;

class PasteFetchesTest : public ::testing::Test
{
protected:
    // Every time is an offset from one fixed start, so each case sees the same timeline whatever
    // the real clock does.
    PasteFetches::Clock::time_point at(std::chrono::milliseconds ms) const { return start + ms; }

    // One paste and the content put back 50 ms later; `reads` per requestor on each.
    void pasteRound(PasteFetches::Clock::time_point when,
                    std::initializer_list<PasteFetches::Requestor> pasteReads,
                    std::initializer_list<PasteFetches::Requestor> lateReads = {})
    {
        // The timeline of one round: paste content offered at when, pasteReads at +5 ms, content
        // put back at +50 ms, lateReads at +60 ms, 10 ms after the put-back.
        fetches.offered(true, when);
        for (auto requestor : pasteReads)
            fetches.read(requestor, when + 5ms);
        fetches.offered(false, when + 50ms);
        for (auto requestor : lateReads)
            fetches.read(requestor, when + 60ms);
    }

    PasteFetches fetches;
    PasteFetches::Clock::time_point start = PasteFetches::Clock::now();
};

// With no history, the first read counts at once and counted goes from 0 to 1.
TEST_F(PasteFetchesTest, WithNothingLearntEveryReadIsThePastes)
{
    fetches.offered(true, at(0ms));
    EXPECT_EQ(fetches.counted(), 0);
    EXPECT_TRUE(fetches.read(kBrowser, at(1ms)));
    EXPECT_EQ(fetches.counted(), 1);
}

// Both cases teach the same habit: two reads per paste, either both during the paste or one during
// it and one just after the put-back.
TEST_F(PasteFetchesTest, AnApplicationThatReadsTwicePerPasteHasItsFirstReadPassedOver)
{
    struct Case
    {
        const char* name;
        std::initializer_list<PasteFetches::Requestor> pasteReads;
        std::initializer_list<PasteFetches::Requestor> lateReads;
    };
    const Case cases[] = {
        {"both reads on the paste's content", {kBrowser, kBrowser}, {}},
        {"the paste came late and read the content put back", {kBrowser}, {kBrowser}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copy-assigning a fresh object forgets what the previous case taught.
        PasteFetches learnt;
        fetches = learnt;
        pasteRound(at(0ms), c.pasteReads, c.lateReads);

        fetches.offered(true, at(1s));
        // On the next paste the read at 2 ms is the habitual first read and is passed over. The
        // read at 40 ms is the fetch and counts.
        EXPECT_FALSE(fetches.read(kBrowser, at(1s + 2ms)));
        EXPECT_EQ(fetches.counted(), 0);
        EXPECT_TRUE(fetches.read(kBrowser, at(1s + 40ms)));
        EXPECT_EQ(fetches.counted(), 1);
    }
}

TEST_F(PasteFetchesTest, OtherApplicationsAndSingleReadersKeepCountingAtOnce)
{
    // The browser reads twice and the editor once in the same paste, so only the browser learns
    // the habit and the editor's next read counts at once.
    pasteRound(at(0ms), {kBrowser, kBrowser, kEditor});
    fetches.offered(true, at(1s));
    EXPECT_TRUE(fetches.read(kEditor, at(1s + 1ms)));
    EXPECT_EQ(fetches.counted(), 1);

    // An application that read once per paste has nothing to pass over.
    pasteRound(at(2s), {kEditor});
    // The editor read once again in the round at 2 s, so its first read at 3 s still counts.
    fetches.offered(true, at(3s));
    EXPECT_TRUE(fetches.read(kEditor, at(3s + 1ms)));
}

TEST_F(PasteFetchesTest, AReadLongAfterTheContentWasPutBackTeachesNothing)
{
    pasteRound(at(0ms), {kBrowser});
    // This read is 1 ms past the late-read window after the put-back at 50 ms, so no second read
    // is learnt and the browser's next read counts.
    fetches.read(kBrowser, at(50ms) + PasteFetches::kLateReadWindow + 1ms);
    fetches.offered(true, at(2s));
    EXPECT_TRUE(fetches.read(kBrowser, at(2s + 1ms)));
}

TEST_F(PasteFetchesTest, AHabitNotKeptIsForgottenAndItsReadTakenForTheFetch)
{
    // The habit is learnt, and the first read at 1 s + 1 ms is passed over.
    pasteRound(at(0ms), {kBrowser, kBrowser});
    fetches.offered(true, at(1s));
    EXPECT_FALSE(fetches.read(kBrowser, at(1s + 1ms)));
    // The deadline passes with no second read: the one read is the fetch.
    EXPECT_TRUE(fetches.settleWithoutCounted());
    fetches.offered(false, at(2s));
    fetches.offered(true, at(3s));
    EXPECT_TRUE(fetches.read(kBrowser, at(3s + 1ms)));
}

// quietAfter turns the plain quiet into the wait the current paste needs.
TEST_F(PasteFetchesTest, AnApplicationThatReadsByHabitIsGivenTimeInProportionToItsFetch)
{
    struct Case
    {
        const char* name;
        PasteFetches::Requestor requestor;
        std::chrono::milliseconds fetchedAfter;
        std::chrono::milliseconds quiet;
    };
    const Case cases[] = {
        {"a single reader keeps the plain quiet", kEditor, 80ms, 30ms},
        {"an application never seen: the shortest settle", 11, 5ms, PasteFetches::kShortestSettle},
        {"a habitual reader that fetched fast: the shortest settle", kBrowser, 8ms,
         PasteFetches::kShortestSettle},
        {"a slow fetch: three times its time", kBrowser, 120ms, 360ms},
        {"a very slow fetch: no more than the longest settle", kBrowser, 400ms,
         PasteFetches::kLongestSettle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PasteFetches learnt;
        fetches = learnt;
        pasteRound(at(0ms), {kBrowser, kBrowser, kEditor});
        fetches.offered(true, at(1s));
        // Before any read has counted, quietAfter returns the plain quiet unchanged.
        EXPECT_EQ(fetches.quietAfter(30ms), 30ms);
        // The browser's habitual first read is passed over, so its second read is the one that
        // counts.
        if (c.requestor == kBrowser) {
            EXPECT_FALSE(fetches.read(kBrowser, at(1s + 1ms)));
        }
        // fetchedAfter is measured from the offer at 1 s. A fetch at 120 ms gives 3 × 120 = 360
        // ms. A fetch at 400 ms would give 1200 ms and is capped at the longest settle. The
        // single-reading editor keeps 30 ms whatever its timing.
        EXPECT_TRUE(fetches.read(c.requestor, at(1s) + c.fetchedAfter));
        // Later reads do not move it.
        fetches.read(c.requestor, at(1s) + c.fetchedAfter + 100ms);
        EXPECT_EQ(fetches.quietAfter(30ms), c.quiet);
        // New content starts again from the plain quiet.
        fetches.offered(false, at(3s));
        EXPECT_EQ(fetches.quietAfter(30ms), 30ms);
    }
}

TEST_F(PasteFetchesTest, NoReadAtAllIsNoFetch)
{
    // A habitual reader that never read during this paste: settling reports no fetch and nothing
    // is counted.
    pasteRound(at(0ms), {kBrowser, kBrowser});
    fetches.offered(true, at(1s));
    EXPECT_FALSE(fetches.settleWithoutCounted());
    EXPECT_EQ(fetches.counted(), 0);
}

} // namespace

// SPDX-License-Identifier: MIT
#include "shortcuts/ui/ResolveFence.h"
#include "tests/support/ManualClock.h"
#include "widgets/WindowMessage.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using shortcuts::ResolveFence;

namespace {

// Records, in order, whether each report that reaches it would have been absorbed.
class Reports : public QObject
{
public:
    explicit Reports(const ResolveFence& fence) : m_fence(fence) {}
    std::vector<bool> absorbed;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != widgets::WindowMessageEvent::eventType())
            return QObject::event(event);
        absorbed.push_back(m_fence.absorbing());
        return true;
    }

private:
    const ResolveFence& m_fence;
};

TEST(ResolveFenceTest, ReportsQueuedBeforeTheFenceAreAbsorbedAndLaterOnesAreNot)
{
    // The desktop's queue stands in as Qt's: the fence goes behind what was posted before it.
    ResolveFence* fencePtr = nullptr;
    ResolveFence fence([&](unsigned message) { widgets::postWindowMessage(fencePtr, message); });
    fencePtr = &fence;
    Reports reports(fence);
    EXPECT_FALSE(fence.absorbing());

    // Two repeats arrived while a resolution ran; then the resolution ends and a new press
    // comes after the hook is back.
    widgets::postWindowMessage(&reports, 0x427);
    widgets::postWindowMessage(&reports, 0x427);
    fence.raise();
    EXPECT_TRUE(fence.absorbing());
    widgets::postWindowMessage(&reports, 0x427);
    QCoreApplication::processEvents();

    EXPECT_EQ(reports.absorbed, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(fence.absorbing());
}

TEST(ResolveFenceTest, AFenceThatNeverComesBackStopsAbsorbingByItself)
{
    testsupport::ManualClock clock;
    ResolveFence lost([](unsigned) {}, clock);
    lost.raise();
    EXPECT_TRUE(lost.absorbing());
    clock.advance(ResolveFence::kFenceLifetime - std::chrono::milliseconds(1));
    EXPECT_TRUE(lost.absorbing());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(lost.absorbing());
    // The next resolution raises it afresh, for as long again.
    lost.raise();
    EXPECT_TRUE(lost.absorbing());
    clock.advance(ResolveFence::kFenceLifetime);
    EXPECT_FALSE(lost.absorbing());
}

TEST(ResolveFenceTest, AFenceThatCameBackDoesNotAbsorbAfterItsLifetimeEither)
{
    // A returned fence stops absorbing at once, and time passing does not bring it back.
    testsupport::ManualClock clock;
    ResolveFence* fencePtr = nullptr;
    ResolveFence fence([&](unsigned message) { widgets::postWindowMessage(fencePtr, message); },
                       clock);
    fencePtr = &fence;
    fence.raise();
    QCoreApplication::processEvents();
    EXPECT_FALSE(fence.absorbing());
    clock.advance(ResolveFence::kFenceLifetime * 2);
    EXPECT_FALSE(fence.absorbing());
}

} // namespace

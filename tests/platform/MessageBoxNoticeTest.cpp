// SPDX-License-Identifier: MIT
// A notice is a modal box that does not hold the program: it is on screen while the program
// goes on, is gone once dismissed, and goes when the program quits on a signal.
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

QMessageBox* shownNotice()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

TEST(MessageBoxNoticeTest, ANoticeIsModalButDoesNotWaitAndGoesForGoodWhenDismissed)
{
    // Returns at once: the box is on screen while the program goes on.
    platform::MessageBox::notice(QStringLiteral("No tray"));
    QPointer<QMessageBox> box = shownNotice();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("No tray"));
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), box.data());
    box->button(QMessageBox::Ok)->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(box);
    EXPECT_EQ(shownNotice(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(MessageBoxNoticeTest, AModalNoticeClosesWhenTheProgramQuitsOnASignal)
{
    platform::MessageBox::notice(QStringLiteral("No tray"));
    QPointer<QMessageBox> box = shownNotice();
    ASSERT_TRUE(box);
    platform::MessageBox::closeAllSafely();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(box);
    // Later ones are not shown at all.
    platform::MessageBox::notice(QStringLiteral("Later"));
    EXPECT_EQ(shownNotice(), nullptr);
}

} // namespace

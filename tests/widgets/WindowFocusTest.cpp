// SPDX-License-Identifier: MIT
// Asking for the keyboard where the toolkit grants it at once (here its offscreen platform, as
// on X11): the window asked for becomes the active one.
#include "widgets/WindowFocus.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(WindowFocus, TheWindowAskedForBecomesTheActiveOne)
{
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    second.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
    ASSERT_FALSE(first.isActiveWindow());

    widgets::askForTheKeyboard(first);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&first));
    EXPECT_FALSE(second.isActiveWindow());
}

} // namespace

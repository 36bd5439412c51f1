// SPDX-License-Identifier: MIT
// The About box opened from the tray menu: one at a time, brought forward when asked again.
#include "app/CMain.h"
#include "app/CQuillerDlg.h"
#include "base/DataFile.h"
#include "tests/support/MemoryProfileStore.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Collects the visible top-level widgets named "aboutBox". qobject_cast gives null for any that is
// not a QDialog.
std::vector<QDialog*> visibleAboutBoxes()
{
    std::vector<QDialog*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("aboutBox") && widget->isVisible())
            boxes.push_back(qobject_cast<QDialog*>(widget));
    }
    return boxes;
}

TEST(AboutBoxTest, RepeatedClicksShowOneBoxAndBringItForward)
{
    testsupport::TempDir dir;
    testsupport::MemoryProfileStore store;
    // The preferences come from the in-memory profile store and point the data file into the temp
    // folder.
    app::CMain main{store, dir.path().string()};
    main.preferences() = base::loadPreferences(store, dir.path().string()).values;
    // The data file must exist before the dialog is built.
    ASSERT_TRUE(base::createDatabase(main.preferences().database).isOk());
    app::CQuillerDlg dialog(main);

    // Something else takes the front while the box is open.
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));

    std::size_t boxesAfterSecondClick = 0;
    bool boxActiveAfterSecondClick = false;
    bool otherActiveBefore = false;
    // Fires inside the event loop that the first About command leaves running while its box is
    // open.
    QTimer::singleShot(0, [&] {
        other.show();
        other.activateWindow();
        QApplication::processEvents();
        otherActiveBefore = QApplication::activeWindow() == &other;
        // Checked from inside whatever loop the second click leaves running.
        QTimer::singleShot(0, [&] {
            QApplication::processEvents();
            const std::vector<QDialog*> boxes = visibleAboutBoxes();
            boxesAfterSecondClick = boxes.size();
            // Passes only if exactly one box is visible and it took the front back from other.
            boxActiveAfterSecondClick =
                boxes.size() == 1 && QApplication::activeWindow() == boxes.front();
            // Rejecting every box lets both runCommand calls return.
            for (QDialog* box : boxes)
                box->reject();
        });
        dialog.runCommand(app::CQuillerDlg::ID_HELP_ABOUT);
    });
    // The first About command. It returns only after the nested timers have closed the boxes.
    dialog.runCommand(app::CQuillerDlg::ID_HELP_ABOUT);

    EXPECT_TRUE(otherActiveBefore);
    EXPECT_EQ(boxesAfterSecondClick, 1u);
    EXPECT_TRUE(boxActiveAfterSecondClick);
    // Once both commands return, no About box is left visible.
    EXPECT_TRUE(visibleAboutBoxes().empty());
}

} // namespace

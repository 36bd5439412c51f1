// SPDX-License-Identifier: MIT
// The "Source library" sheet as the main window opens it: from the tray menu and by hot key,
// on the page each asks for, over the data file of the preferences.
#include "sourcelib/ui/SourceLibSetup.h"
#include "app/CMain.h"
#include "app/CQuillerDlg.h"
#include "base/DataFile.h"
#include "platform/MessageBox.h"
#include "sourcelib/SourceLibStore.h"
#include "sourcelib/ui/CViewSourcesPage.h"
#include "tests/support/MemoryProfileStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include "tests/support/SheetQuitCheck.h"

#include <gtest/gtest.h>

namespace {

// Whatever inspectAndClose saw. page stays at -1 if no visible sheet was found.
struct Seen
{
    QString caption;
    int page = -1;
    QStringList names;
};

// Looks at the sheet once it is on screen, then closes it with "Close".
void inspectAndClose(Seen& seen)
{
    // The timer is queued before the sheet opens and fires from the event loop the open call runs.
    // That lets it inspect the sheet and press Close, so the open call can return. Only visible
    // property sheets count, and the "sources" list is found only on a sheet that has one.
    QTimer::singleShot(0, [&seen] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* sheet = qobject_cast<widgets::PropertySheet*>(window);
            if (!sheet || !sheet->isVisible())
                continue;
            seen.caption = sheet->windowTitle();
            seen.page = sheet->currentPage();
            if (auto* list = sheet->findChild<QTreeView*>(QStringLiteral("sources"))) {
                for (int i = 0; i < list->model()->rowCount(); ++i)
                    seen.names << list->model()
                                      ->index(i, sourcelib::CViewSourcesPage::FileNameColumn)
                                      .data()
                                      .toString();
            }
            sheet->closeButton()->click();
        }
    });
}

// Uses an in-memory profile and a temporary folder for the preferences. It creates the data file
// they name and adds one row, so the list page has "list.cpp" to show.
TEST(SourceLibSetup, TheMenuAndTheHotKeyOpenTheSheetOnTheirPage)
{
    platform::MessageBox::setAutomaticAnswer(platform::MessageBox::Answer::Ok);
    testsupport::TempDir dir;
    testsupport::MemoryProfileStore profile;
    app::CMain main(profile, dir.path().string());
    main.preferences() = base::loadPreferences(profile, dir.path().string()).values;
    ASSERT_TRUE(base::createDatabase(main.preferences().database).isOk());
    sourcelib::SourceLibStore store([&] { return main.preferences().database; });
    const base::Result<std::int64_t> added = store.add({"C++", "util", "", "/src/list.cpp", "txt"});
    ASSERT_TRUE(added) << added.status().message();

    app::CQuillerDlg window(main);
    testsupport::RecordingLauncher launcher;
    // Connects the source library to the main object, with the launcher recording instead of
    // starting programs.
    sourcelib::setUpSourceLibrary(main, launcher);

    struct Case
    {
        std::function<void()> open;
        int page;
    };
    const std::vector<Case> cases{
        {[&] { window.runCommand(app::CQuillerDlg::ID_SYSTRAY_ADDSOURCE); }, widgets::kAddPage},
        {[&] { window.runCommand(app::CQuillerDlg::ID_SYSTRAY_VIEWSOURCES); }, widgets::kListPage},
        {[&] { window.openSheetByHotKey(widgets::SheetKind::SourceLibrary); }, widgets::kListPage},
    };
    // Inspection is armed before each open because the open call only returns once the sheet is
    // closed. Afterwards the window must no longer count the sheet as open.
    for (const Case& c : cases) {
        Seen seen;
        inspectAndClose(seen);
        c.open();
        EXPECT_EQ(seen.caption, "Source library");
        EXPECT_EQ(seen.page, c.page);
        EXPECT_FALSE(window.sheetOpen(widgets::SheetKind::SourceLibrary));
        if (c.page == widgets::kListPage) {
            EXPECT_EQ(seen.names, QStringList{"list.cpp"});
        }
    }

    // A confirmed "Quit" closes an open sheet by itself (the quit watch).
    EXPECT_TRUE(testsupport::sheetClosesItselfOnQuit(main, [&] {
        // Opens the sheet by hot key inside the quit check, which expects the confirmed quit to
        // close it.
        window.openSheetByHotKey(widgets::SheetKind::SourceLibrary);
    })) << "the sheet stayed open after the quit";
    // Clears the automatic answer so it does not carry over into other tests.
    platform::MessageBox::setAutomaticAnswer(std::nullopt);
}

} // namespace

// SPDX-License-Identifier: MIT
// The Properties dialog as the user works it: values shown, changed, kept or cancelled.
#include "app/CMain.h"
#include "app/CQuillerDlg.h"
#include "base/DataFile.h"
#include "clipboard/CClipboard.h"
#include "clipboard/ui/ClipboardSubsystem.h"
#include "hook/HookMessages.h"
#include "hotkeys/HotKeys.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBox.h"
#include "tests/clipboard/MemoryShortcutCatalog.h"
#include "tests/support/FakeForegroundWindow.h"
#include "tests/support/MemoryProfileStore.h"
#include "tests/support/TempDir.h"
#include "widgets/QuitWatch.h"
#include "widgets/WindowMessage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using platform::FileDialogs;
using platform::MessageBox;

namespace {

// Each test gets a dialog built on a CMain whose preferences live in an in-memory store, with a
// fresh data file in a temporary directory, and message boxes that answer Ok.
class PropertiesDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageBox::setAutomaticAnswer(MessageBox::Answer::Ok);
        MessageBox::takeShownTexts();
        // Preferences are loaded with the temporary directory, so database points into it before
        // the file is created there.
        main.preferences() = base::loadPreferences(store, dir.path().string()).values;
        ASSERT_TRUE(base::createDatabase(main.preferences().database).isOk());
        dialog = std::make_unique<app::CQuillerDlg>(main);
        // The clipboard owns the auto-save timer that the dialog switches.
        clipboardPart = new clipboard::ui::ClipboardSubsystem(main, history, nullptr, nullptr,
                                                              base::Clock::steady(), dialog.get());
        clipboardPart->start();
        // The writes made during setup are reset, so the Cancel test can require that nothing at
        // all was written.
        store.writes = 0;
    }
    void TearDown() override { MessageBox::setAutomaticAnswer(std::nullopt); }

    template <typename T> T* control(const char* name)
    {
        // Widgets are found by object name. A missing widget is reported under its name and comes
        // back as null; the helper does not stop the test.
        T* widget = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The dialog opens through the same tray command the user picks.
    void show() { dialog->runCommand(app::CQuillerDlg::ID_SYSTRAY_PROPERTIES); }
    void ok() { control<QPushButton>("okButton")->click(); }
    void cancel() { control<QPushButton>("cancelButton")->click(); }

    testsupport::TempDir dir;
    testsupport::MemoryProfileStore store;
    // Declaration order matters: store and dir are built before main, and main and shortcuts
    // before history, which keeps a reference to main's preferences.
    app::CMain main{store, dir.path().string()};
    testsupport::MemoryShortcutCatalog shortcuts;
    clipboard::CClipboard history{main.preferences(), shortcuts};
    std::unique_ptr<app::CQuillerDlg> dialog;
    clipboard::ui::ClipboardSubsystem* clipboardPart = nullptr; // owned by the dialog
    bool autoSaveTimerActive() const { return clipboardPart->autoSaveTimer().isActive(); }
};

// OK still closes the dialog and stores the other controls when the number is refused.
// ShortcutsCaseSensative is saved while MaxClipboardItems stays 10.
TEST_F(PropertiesDialogTest, OkStoresAndSavesRefusingOutOfRangeNumbers)
{
    show();
    auto* tabs = control<QTabWidget>("tabs");
    ASSERT_EQ(tabs->count(), 5);
    EXPECT_EQ(tabs->tabText(0), "General");
    EXPECT_EQ(tabs->tabText(1), "Clipboard");
    EXPECT_EQ(tabs->tabText(2), "Shortcut");
    EXPECT_EQ(tabs->tabText(3), "Source library");
    EXPECT_EQ(tabs->tabText(4), "Hot keys");
    EXPECT_EQ(control<QLineEdit>("maxItems")->text(), "10");
    // 4 lies below the range of 5 to 500 that the message states.
    control<QLineEdit>("maxItems")->setText("4");
    control<QCheckBox>("caseSensitive")->setChecked(true);
    ok();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(MessageBox::takeShownTexts(),
              QStringList{"The maximum number of clipboard items cannot be below 5 or above 500."});
    EXPECT_EQ(main.preferences().MaxClipboardItems, 10);
    EXPECT_EQ(main.preferences().ShortcutsCaseSensative, 1);
    EXPECT_EQ(std::get<int>(store.values.at("Prefrences/ShortcutsCaseSensative")), 1);

    show();
    // 500 is accepted: the upper bound belongs to the range.
    control<QLineEdit>("maxItems")->setText("500");
    ok();
    EXPECT_TRUE(MessageBox::takeShownTexts().isEmpty());
    EXPECT_EQ(std::get<int>(store.values.at("Prefrences/MaxClipboardItems")), 500);
}

TEST_F(PropertiesDialogTest, TheUsersTerminalsAreStoredAndShownAgain)
{
    show();
    EXPECT_EQ(control<QLineEdit>("terminalClasses")->text(), "");
    // Leading and trailing spaces are trimmed; the inner spacing and the colon are kept as typed.
    control<QLineEdit>("terminalClasses")->setText("  myterm, oldterm:primary ");
    ok();
    EXPECT_EQ(main.preferences().TerminalClasses, "myterm, oldterm:primary");
    EXPECT_EQ(std::get<std::string>(store.values.at("Prefrences/TerminalClasses")),
              "myterm, oldterm:primary");
    show();
    EXPECT_EQ(control<QLineEdit>("terminalClasses")->text(), "myterm, oldterm:primary");
    cancel();
}

TEST_F(PropertiesDialogTest, CancelKeepsTimerPreferencesAndStoreAsTheyWere)
{
    show();
    control<QCheckBox>("autoSave")->setChecked(true);
    control<QCheckBox>("clipboardActive")->setChecked(false);
    cancel();
    // After Cancel the timer stays off, nothing is written to the store, and the preference keeps
    // its 0.
    EXPECT_FALSE(autoSaveTimerActive());
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(main.preferences().ClipboardAutoSave, 0);

    // Shut-down takes three controls into the preferences: a cancelled change is not among them.
    dialog->DestroyWindow();
    // ClipboardActive stays 1 because Cancel put the unticked box back before shut-down read it.
    EXPECT_EQ(main.preferences().ClipboardActive, 1);
}

TEST_F(PropertiesDialogTest, CloseBoxKeepsChangesAndSwitchesTheAutoSaveTimer)
{
    show();
    control<QCheckBox>("autoSave")->setChecked(true);
    // The close box keeps changes the way OK does: the timer starts and the value is stored.
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(autoSaveTimerActive());
    EXPECT_EQ(std::get<int>(store.values.at("Prefrences/ClipboardAutoSave")), 1);

    show();
    control<QCheckBox>("autoSave")->setChecked(false);
    ok();
    // OK with the box cleared stops the running timer again.
    EXPECT_FALSE(autoSaveTimerActive());
}

TEST_F(PropertiesDialogTest, UpgradeNeedsTwoUsesOrMore)
{
    show();
    // The uses field stays disabled until upgrade is ticked, and it shows 5 even while upgrading
    // is off.
    EXPECT_FALSE(control<QLineEdit>("uses")->isEnabled());
    EXPECT_EQ(control<QLineEdit>("uses")->text(), "5");
    control<QCheckBox>("upgrade")->setChecked(true);
    EXPECT_TRUE(control<QLineEdit>("uses")->isEnabled());
    control<QLineEdit>("uses")->setText("1");
    ok();
    EXPECT_EQ(MessageBox::takeShownTexts(), QStringList{"Number of uses must be more then 1"});
    // With the value 1 refused, UpgradeToShortcut keeps -1, the value it has while upgrading is
    // off.
    EXPECT_EQ(main.preferences().UpgradeToShortcut, -1);

    show();
    control<QCheckBox>("upgrade")->setChecked(true);
    control<QLineEdit>("uses")->setText("3");
    ok();
    EXPECT_EQ(main.preferences().UpgradeToShortcut, 3);
}

TEST_F(PropertiesDialogTest, EditorButtonsActAtOnceAndACancelledBrowseChangesNothing)
{
    show();
    // nullopt makes the next file dialog behave as if the user cancelled it.
    FileDialogs::answerNext(std::nullopt);
    control<QRadioButton>("customEditor")->click();
    EXPECT_EQ(main.preferences().EditorPath, "notepad");
    cancel();
    show();
    EXPECT_TRUE(control<QRadioButton>("notepad")->isChecked());

    // A chosen path is stored the moment the radio button is clicked, so the Cancel that follows
    // cannot undo it.
    FileDialogs::answerNext(QStringLiteral("/usr/bin/my editor"));
    control<QRadioButton>("customEditor")->click();
    EXPECT_EQ(main.preferences().EditorPath, "/usr/bin/my editor");
    cancel(); // the choice stays: it acted at once
    EXPECT_EQ(main.preferences().EditorPath, "/usr/bin/my editor");

    show();
    // Clicking notepad puts the default back, also at once.
    control<QRadioButton>("notepad")->click();
    EXPECT_EQ(main.preferences().EditorPath, "notepad");
}

TEST_F(PropertiesDialogTest, DataFileButtonTakesOnlyAUsableFile)
{
    // The spy counts dataFileChanged signals: none for a refused file, one for an accepted one.
    QSignalSpy changed(dialog.get(), &app::CQuillerDlg::dataFileChanged);
    const std::string before = main.preferences().database;
    show();

    const std::string garbage = dir.file("garbage.dbf");
    {
        FILE* f = std::fopen(garbage.c_str(), "w");
        std::fputs("this is no database, just some text long enough to matter", f);
        std::fclose(f);
    }
    FileDialogs::answerNext(QString::fromStdString(garbage));
    // The text file is refused with a single message; the preference stays as it was and no signal
    // is sent.
    control<QPushButton>("browseDataFile")->click();
    EXPECT_EQ(main.preferences().database, before);
    EXPECT_EQ(MessageBox::takeShownTexts().size(), 1);
    EXPECT_EQ(changed.count(), 0);

    const std::string other = dir.file("other.dbf");
    ASSERT_TRUE(base::createDatabase(other).isOk());
    FileDialogs::answerNext(QString::fromStdString(other));
    // A real database is taken at once: the preference, the shown path and one signal all change
    // together.
    control<QPushButton>("browseDataFile")->click();
    EXPECT_EQ(main.preferences().database, other);
    EXPECT_EQ(control<QLineEdit>("dataFile")->text().toStdString(), other);
    EXPECT_EQ(changed.count(), 1);
    cancel(); // picking a file acts at once; Cancel does not restore the old one
    EXPECT_EQ(main.preferences().database, other);
}

TEST_F(PropertiesDialogTest, TrayMenuHoldsItsItemsInOrder)
{
    dialog->CreateSystrayIcon();
    QStringList texts;
    for (QAction* action : dialog->trayMenu()->actions()) {
        // Flattening the menu: a separator becomes "-", and each item of a submenu follows its
        // parent with ">" in front, so Help's two items appear after "&Help".
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (action->menu())
            for (QAction* sub : action->menu()->actions())
                texts << QStringLiteral(">") + sub->text();
    }
    EXPECT_EQ(texts, (QStringList{"&New shortcut", "&View shortcuts", "-", "&Add to clipboard",
                                  "&Clipboard manager", "-", "Add to &source library",
                                  "Vie&w current sources", "-", "Add &environment",
                                  "Select en&vironment", "-", "&Properties", "&Help",
                                  ">&Scrivlet help", ">&About Scrivlet", "&Quit"}));
    dialog->DestroySystrayIcon();
}

TEST_F(PropertiesDialogTest, QuitQuestionAnsweredNoLeavesTheProgramRunning)
{
    // The answers are queued one per question: No leaves quit unrequested, and Yes then requests
    // it. Both times the same question is shown.
    MessageBox::queueAnswer(MessageBox::Answer::No);
    dialog->runCommand(app::CQuillerDlg::ID_SYSTRAY_QUIT);
    EXPECT_FALSE(main.quitRequested());
    MessageBox::queueAnswer(MessageBox::Answer::Yes);
    dialog->runCommand(app::CQuillerDlg::ID_SYSTRAY_QUIT);
    EXPECT_TRUE(main.quitRequested());
    EXPECT_EQ(MessageBox::takeShownTexts(),
              QStringList({"Are you sure you want to quit Scrivlet?",
                           "Are you sure you want to quit Scrivlet?"}));
}

TEST_F(PropertiesDialogTest, ToggleSwitchesEnabledAndSheetsOpenOncePerKind)
{
    dialog->CreateSystrayIcon();
    // Each click on the tray icon flips the enabled state, and the tooltip follows it.
    dialog->OnSystrayIconClicked();
    EXPECT_FALSE(main.enabled());
    EXPECT_EQ(dialog->trayIcon()->toolTip(), "Scrivlet (Disabled)");
    dialog->OnSystrayIconClicked();
    EXPECT_TRUE(main.enabled());
    EXPECT_EQ(dialog->trayIcon()->toolTip(), "Scrivlet (Enabled)");

    int runs = 0;
    // The runner stands in for the real sheet. While it runs the sheet counts as open, so asking
    // for the same sheet again is ignored, and runs ends at 1. Once the runner returns, the sheet
    // no longer counts as open.
    dialog->setSheetRunner(widgets::SheetKind::Shortcuts, [&](QWidget*, int page) {
        ++runs;
        EXPECT_EQ(page, widgets::kListPage);
        EXPECT_TRUE(dialog->sheetOpen(widgets::SheetKind::Shortcuts));
        // The same sheet asked for again while open does nothing.
        dialog->runCommand(app::CQuillerDlg::ID_SYSTRAY_VIEWSHORTCUTS);
    });
    dialog->runCommand(app::CQuillerDlg::ID_SYSTRAY_VIEWSHORTCUTS);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(dialog->sheetOpen(widgets::SheetKind::Shortcuts));

    // While disabled, the hot key does nothing but the menu still opens the sheet.
    dialog->OnSystrayIconClicked();
    dialog->openSheetByHotKey(widgets::SheetKind::Shortcuts);
    EXPECT_EQ(runs, 1);
    dialog->runCommand(app::CQuillerDlg::ID_SYSTRAY_VIEWSHORTCUTS);
    EXPECT_EQ(runs, 2);
    dialog->DestroySystrayIcon();
}

TEST_F(PropertiesDialogTest, EachHotKeyCanBeSwitchedOffInItsTab)
{
    // What each hot key's message reaches, counted.
    std::map<unsigned, int> reached;
    // The resolver counts its own message and returns false.
    dialog->setResolver([&] {
        ++reached[hook::WM_HOOK_RESOLVE];
        return false;
    });
    for (const unsigned message : {hook::WM_HOOK_COPY, hook::WM_HOOK_PASTE})
        dialog->setMessageHandler(
            message, [&reached, message](std::uintptr_t, std::intptr_t) { ++reached[message]; });
    const std::pair<widgets::SheetKind, unsigned> sheets[] = {
        {widgets::SheetKind::Shortcuts, hook::WM_HOOK_SHORTCUTS},
        {widgets::SheetKind::SourceLibrary, hook::WM_HOOK_SOURCES},
        {widgets::SheetKind::Environments, hook::WM_HOOK_ENVIRONMENTS}};
    for (const auto& [kind, message] : sheets)
        dialog->setSheetRunner(
            kind, [&reached, message = message](QWidget*, int) { ++reached[message]; });
    // press clears the counts, posts the message, and delivers the posted events at once, so the
    // count is final when read. It is true when the message arrived exactly once.
    const auto press = [&](unsigned message) {
        reached.clear();
        widgets::postWindowMessage(dialog.get(), message, 0, 0);
        QCoreApplication::sendPostedEvents(dialog.get());
        return reached[message] == 1;
    };

    for (const hotkeys::HotKey& hotKey : hotkeys::hotKeys()) {
        SCOPED_TRACE(hotKey.preference);
        show();
        auto* box = control<QCheckBox>(hotKey.preference);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isChecked()) << "every hot key is on by default";
        EXPECT_TRUE(press(hotKey.message));
        box->setChecked(false);
        ok();
        // Unticking sets the preference's field to 0 and stores 0 under its key. The key for each
        // hot key comes from hotKey.preference, the same name as the checkbox.
        EXPECT_EQ(main.preferences().*(hotKey.field), 0);
        EXPECT_EQ(std::get<int>(store.values.at(std::string("Prefrences/") + hotKey.preference)),
                  0);
        EXPECT_FALSE(press(hotKey.message));
        // The others are still on.
        for (const hotkeys::HotKey& other : hotkeys::hotKeys()) {
            if (other.message != hotKey.message) {
                EXPECT_TRUE(press(other.message)) << other.preference;
            }
        }
        // Reopening shows the box still cleared. Ticking it again and pressing OK brings the hot
        // key back, so the next hot key starts from all on.
        show();
        EXPECT_FALSE(control<QCheckBox>(hotKey.preference)->isChecked());
        control<QCheckBox>(hotKey.preference)->setChecked(true);
        ok();
        EXPECT_TRUE(press(hotKey.message));
    }

    // Recording every clipboard change is off until the user turns it on.
    show();
    EXPECT_FALSE(control<QCheckBox>("recordEveryChange")->isChecked());
    control<QCheckBox>("recordEveryChange")->setChecked(true);
    ok();
    EXPECT_EQ(std::get<int>(store.values.at("Prefrences/RecordEveryClipboardChange")), 1);
}

TEST_F(PropertiesDialogTest, OnlyTheHotKeyRemembersTheForegroundWindow)
{
    testsupport::FakeForegroundWindow foreground;
    // The fake stands in for the platform's foreground window, and main holds a pointer to it. The
    // pointer is cleared at the end because foreground is destroyed when the test returns.
    main.setForegroundWindow(&foreground);
    // What the sheet remembered while it ran, and whether it could give the foreground back.
    std::optional<std::uint64_t> seen;
    bool restored = false;
    dialog->setSheetRunner(widgets::SheetKind::SourceLibrary, [&](QWidget*, int) {
        seen = main.previousForeground();
        foreground.current = 99; // the sheet has the foreground
        restored = main.RestoreForeground();
    });
    foreground.current = 11;
    // A sheet opened from the menu remembers no window, so restoring fails.
    dialog->runCommand(app::CQuillerDlg::ID_SYSTRAY_VIEWSOURCES);
    EXPECT_FALSE(seen.has_value());
    EXPECT_FALSE(restored);

    foreground.current = 11;
    // The hot key remembers window 11 before the sheet takes the foreground as 99. Restoring
    // activates 11, and the memory is cleared when the sheet closes.
    dialog->openSheetByHotKey(widgets::SheetKind::SourceLibrary);
    EXPECT_EQ(seen, 11u);
    EXPECT_TRUE(restored);
    EXPECT_EQ(foreground.activated, std::vector<platform::ForegroundWindow::WindowId>{11});
    EXPECT_FALSE(main.previousForeground().has_value()) << "forgotten when the sheet closed";
    main.setForegroundWindow(nullptr);
}

TEST_F(PropertiesDialogTest, AWindowRememberedByAHotKeySheetIsNotRestoredByALaterMenuSheet)
{
    testsupport::FakeForegroundWindow foreground;
    main.setForegroundWindow(&foreground);
    dialog->setSheetRunner(widgets::SheetKind::Shortcuts, [](QWidget*, int) {});
    foreground.current = 11;
    // This hot-key sheet does nothing, so the window 11 it remembered is never restored by it.
    dialog->openSheetByHotKey(widgets::SheetKind::Shortcuts);

    // Later, from the tray menu, the same sheet and another: neither gives the foreground to
    // the window of the earlier hot key.
    std::vector<bool> restored;
    const auto restoring = [&](QWidget*, int) {
        foreground.current = 12;
        restored.push_back(main.RestoreForeground());
    };
    dialog->setSheetRunner(widgets::SheetKind::Shortcuts, restoring);
    dialog->setSheetRunner(widgets::SheetKind::Environments, restoring);
    dialog->runCommand(app::CQuillerDlg::ID_SYSTRAY_VIEWSHORTCUTS);
    dialog->runCommand(app::CQuillerDlg::ID_SYSTRAY_SELECTENVIRONMENT);
    // Both menu sheets fail to restore, and no window is activated, so window 11 does not leak
    // into them.
    EXPECT_EQ(restored, (std::vector<bool>{false, false}));
    EXPECT_TRUE(foreground.activated.empty());

    // A menu sheet opened while a hot-key sheet runs has no window either, and leaves the
    // hot-key sheet's own as it was.
    restored.clear();
    // The inner menu sheet runs first and records false. The outer hot-key sheet then records true
    // and activates its own window, 14.
    dialog->setSheetRunner(widgets::SheetKind::Shortcuts, [&](QWidget*, int) {
        dialog->runCommand(app::CQuillerDlg::ID_SYSTRAY_SELECTENVIRONMENT);
        foreground.current = 13;
        restored.push_back(main.RestoreForeground());
    });
    foreground.current = 14;
    dialog->openSheetByHotKey(widgets::SheetKind::Shortcuts);
    EXPECT_EQ(restored, (std::vector<bool>{false, true}));
    EXPECT_EQ(foreground.activated, std::vector<platform::ForegroundWindow::WindowId>{14});
    main.setForegroundWindow(nullptr);
}

TEST(QuitWatchTest, ClosesTheDialogWithinASecondOfTheQuit)
{
    bool quit = false;
    QDialog dialog;
    // The watch is created with new and parented to the dialog, so the dialog deletes it.
    new widgets::QuitWatch(&dialog, [&] { return quit; });
    // The zero timer fires only once exec's event loop runs, so the quit is seen while the dialog
    // is open.
    QTimer::singleShot(0, [&] { quit = true; });
    QElapsedTimer clock;
    clock.start();
    // If the watch never closed the dialog, the 5-second timer ends it with 99, which fails the
    // result check instead of hanging the test.
    QTimer::singleShot(5000, &dialog, [&] { dialog.done(99); }); // safety net
    const int result = dialog.exec();
    EXPECT_EQ(result, 0);
    // 2500 ms leaves room above the one-second bound that the test name states.
    EXPECT_LT(clock.elapsed(), 2500);
}

} // namespace

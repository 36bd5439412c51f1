// SPDX-License-Identifier: MIT
#include "app/CQuillerDlg.h"
#include "clipboard/ui/CClipboardManagerPage.h"
#include "clipboard/ui/CClipboardPropSheet.h"
#include "clipboard/ui/ClipboardSubsystem.h"
#include "hook/HookMessages.h"
#include "platform/VirtualKeys.h"
#include "shortcuts/ShortcutItem.h"
#include "tests/clipboard/ClipboardUiFixture.h"
#include "tests/clipboard/FakeDesktop.h"
#include "tests/support/ManualClock.h"
#include "widgets/SheetKind.h"
#include "widgets/WindowMessage.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace {

using clipboard::ui::CClipboardPropSheet;
using clipboard::ui::ClipboardSubsystem;
using testsupport::RecordingDesktop;

constexpr std::intptr_t kCtrlShift = 0;
constexpr std::intptr_t kCtrlAlt = 1;
constexpr RecordingDesktop::WindowId kEditor = 0x2a00007;

// The "Clipboard" sheet on screen, if one is; other than `besides`.
CClipboardPropSheet* openSheet(QWidget* besides = nullptr)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* sheet = qobject_cast<CClipboardPropSheet*>(widget);
        if (sheet && sheet != besides && sheet->isVisible())
            return sheet;
    }
    return nullptr;
}

class ClipboardHotKeysTest : public testsupport::ClipboardUiFixture
{
protected:
    ClipboardHotKeysTest()
    {
        window = std::make_unique<app::CQuillerDlg>(*main, clock);
        subsystem = new ClipboardSubsystem(*main, window.get(), &fakeClipboard, &desktop, clock);
        subsystem->start();
        desktop.active = kEditor;
    }

    // The copy key's messages: a press (and its release), and the pair that the X server
    // sends for each repeat of a held key.
    static constexpr std::intptr_t kPress = 1;
    static constexpr std::intptr_t kRelease =
        1 | platform::vk::kPreviousStateBit | platform::vk::kReleaseBit;
    void copyKey(std::intptr_t lParam) { deliver(hook::WM_HOOK_COPY, 'C', lParam); }
    // A press of its own: not so soon after the last release that it passes for a repeat.
    void copy()
    {
        clock.advance(ClipboardSubsystem::kRepeatGap * 2);
        copyKey(kPress);
        copyKey(kRelease);
    }
    void serverRepeat()
    {
        copyKey(kRelease);
        copyKey(kPress);
    }
    void deliver(unsigned message, std::uintptr_t w, std::intptr_t l)
    {
        widgets::postWindowMessage(window.get(), message, w, l);
        QCoreApplication::sendPostedEvents(window.get());
    }
    void endCopyWindow()
    {
        clock.advance(app::CQuillerDlg::kCopyWindow);
        ASSERT_FALSE(window->copyKeyFlag());
    }

    // Presses the paste keys; whileOpen runs inside the sheet, if one opens. True when it
    // opened.
    bool pressPasteKeys(std::intptr_t pair,
                        const std::function<void(CClipboardPropSheet&)>& whileOpen)
    {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            CClipboardPropSheet* sheet = openSheet();
            if (!sheet)
                return;
            opened = true;
            whileOpen(*sheet);
            if (sheet->isVisible())
                sheet->closeButton()->click();
        });
        deliver(hook::WM_HOOK_PASTE, 'V', pair);
        QCoreApplication::processEvents();
        return opened;
    }

    static void chooseRow(CClipboardPropSheet& sheet, int row)
    {
        QTreeWidget* list = sheet.managerPage()->list();
        list->setCurrentItem(list->topLevelItem(row));
        sheet.managerPage()->insertButton()->click();
    }

    testsupport::ManualClock clock;
    testsupport::FakeClipboard fakeClipboard;
    RecordingDesktop desktop;
    std::unique_ptr<app::CQuillerDlg> window;
    ClipboardSubsystem* subsystem = nullptr;
};

TEST_F(ClipboardHotKeysTest, OnePressAddsOneItemAndRepeatsOfAHeldKeyAddNothing)
{
    fakeClipboard.pendingCopy = "copied once";
    copyKey(kPress);
    copyKey(kPress | platform::vk::kPreviousStateBit); // a repeat as the key state shows it
    EXPECT_EQ(history(), std::vector<std::string>{"copied once"});
    EXPECT_TRUE(window->copyKeyFlag());

    // Held past the copy window: the server's first repeat comes after its delay, and the
    // release at the end comes later still.
    endCopyWindow();
    fakeClipboard.pendingCopy = "repeated";
    serverRepeat();
    serverRepeat();
    endCopyWindow();
    copyKey(kRelease);
    EXPECT_EQ(history(), std::vector<std::string>{"copied once"});

    // A press of its own, after the window has closed, is a second copy.
    clock.advance(ClipboardSubsystem::kRepeatGap * 2);
    fakeClipboard.pendingCopy = "copied twice";
    copyKey(kPress);
    EXPECT_EQ(history(), (std::vector<std::string>{"copied once", "copied twice"}));
    // A second press within the window is not.
    copyKey(kRelease);
    clock.advance(ClipboardSubsystem::kRepeatGap * 2);
    fakeClipboard.pendingCopy = "too soon";
    copyKey(kPress);
    EXPECT_EQ(main->GetClipboardCount(), 2);
}

TEST_F(ClipboardHotKeysTest, CopyTakesTheApplicationsNewTextNotTheOldOne)
{
    // The application had already taken the clipboard when the message arrived.
    fakeClipboard.applicationCopies("quick application");
    copy();
    endCopyWindow();
    // It takes the clipboard only while the program waits.
    fakeClipboard.pendingCopy = "slow application";
    copy();
    endCopyWindow();
    // It takes nothing (nothing selected, or Ctrl+C interrupts a terminal): nothing is added,
    // the clipboard's earlier text least of all.
    copy();
    endCopyWindow();
    EXPECT_EQ(history(), (std::vector<std::string>{"quick application", "slow application"}));
    EXPECT_EQ(fakeClipboard.waits, 2);
    // A real copy of the same text sets the owner again and is a copy of its own.
    fakeClipboard.pendingCopy = "slow application";
    copy();
    EXPECT_EQ(history(), (std::vector<std::string>{"quick application", "slow application",
                                                   "slow application"}));
}

TEST_F(ClipboardHotKeysTest, AnOwnerChangeCountsAsTheCopysOwnOnlyWhileItIsRecent)
{
    using std::chrono::milliseconds;
    struct Case
    {
        const char* name;
        milliseconds sinceTheChange;
        bool taken;
    };
    const std::vector<Case> cases{
        {"at once", milliseconds(0), true},
        {"the last moment", ClipboardSubsystem::kRecentOwnerChange - milliseconds(1), true},
        {"just too old", ClipboardSubsystem::kRecentOwnerChange, false},
        {"long ago", ClipboardSubsystem::kRecentOwnerChange * 10, false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        endCopyWindow();
        const std::string text = std::string("copied ") + c.name;
        // The application took the clipboard before the copy key's message came, and no new
        // owner follows: the change is the copy's only while it is recent.
        fakeClipboard.applicationCopies(text);
        clock.advance(c.sinceTheChange);
        const int waitsBefore = fakeClipboard.waits;
        copyKey(kPress);
        copyKey(kRelease);
        if (c.taken)
            expected.push_back(text);
        EXPECT_EQ(history(), expected) << c.name;
        // A change too old to be the copy's own makes the copy wait for one of its own.
        EXPECT_EQ(fakeClipboard.waits, waitsBefore + (c.taken ? 0 : 1)) << c.name;
    }
}

TEST_F(ClipboardHotKeysTest, TheCopyWindowEndsItsTimeAfterTheLastCopyKeyMessage)
{
    fakeClipboard.pendingCopy = "first";
    copyKey(kPress);
    EXPECT_TRUE(window->copyKeyFlag());
    // Each message of the copy key while the window is open starts it again.
    clock.advance(app::CQuillerDlg::kCopyWindow - std::chrono::milliseconds(1));
    EXPECT_TRUE(window->copyKeyFlag());
    copyKey(kRelease);
    clock.advance(app::CQuillerDlg::kCopyWindow - std::chrono::milliseconds(1));
    EXPECT_TRUE(window->copyKeyFlag());
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(window->copyKeyFlag());
    fakeClipboard.pendingCopy = "second";
    copyKey(kPress);
    EXPECT_EQ(history(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(ClipboardHotKeysTest, CopiesThatAreNotRecorded)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
        bool flagSet;
    };
    const std::vector<Case> cases{
        {"disabled at the tray",
         [&] {
             main->setEnabled(false);
             fakeClipboard.pendingCopy = "x";
         },
         false},
        {"clipboard inactive",
         [&] {
             main->preferences().ClipboardActive = 0;
             fakeClipboard.pendingCopy = "x";
         },
         true},
        {"empty text", [&] { fakeClipboard.pendingCopy = ""; }, true},
        {"marked secret", [&] { fakeClipboard.applicationCopies("hunter2", true); }, true},
        {"our own paste-back", [&] { fakeClipboard.setText("ours", {}); }, true},
    };
    for (const Case& c : cases) {
        main->setEnabled(true);
        main->preferences().ClipboardActive = 1;
        window->setCopyKeyFlag(false);
        c.arrange();
        copy();
        EXPECT_EQ(main->GetClipboardCount(), 0) << c.name;
        EXPECT_EQ(window->copyKeyFlag(), c.flagSet) << c.name;
    }
}

TEST_F(ClipboardHotKeysTest, ClipboardIsTakenOverOnlyWithTheTextOfTheOwnerThatExited)
{
    fakeClipboard.pendingCopy = "survives its application";
    copy();
    fakeClipboard.applicationExits();
    QCoreApplication::processEvents();
    EXPECT_TRUE(fakeClipboard.ownedByUs());
    EXPECT_EQ(fakeClipboard.content, "survives its application");
    endCopyWindow();

    // Another application took the clipboard without Ctrl+C: its exit must not bring back
    // the older copy.
    fakeClipboard.pendingCopy = "copied";
    copy();
    fakeClipboard.applicationCopies("selected with the mouse");
    fakeClipboard.applicationExits();
    QCoreApplication::processEvents();
    EXPECT_FALSE(fakeClipboard.ownedByUs());
    EXPECT_EQ(fakeClipboard.content, "");
    endCopyWindow();

    // Nothing is taken over while the clipboard manager is off.
    fakeClipboard.pendingCopy = "copied while active";
    copy();
    main->preferences().ClipboardActive = 0;
    fakeClipboard.applicationExits();
    QCoreApplication::processEvents();
    EXPECT_FALSE(fakeClipboard.ownedByUs());
    main->preferences().ClipboardActive = 1;
    endCopyWindow();

    // A secret is never given back either.
    fakeClipboard.applicationCopies("hunter2", true);
    copy();
    fakeClipboard.applicationExits();
    QCoreApplication::processEvents();
    EXPECT_FALSE(fakeClipboard.ownedByUs());
    EXPECT_EQ(fakeClipboard.writes, std::vector<std::string>{"survives its application"});
}

TEST_F(ClipboardHotKeysTest, BoundOfFiveKeepsTheLastFiveCopies)
{
    main->preferences().MaxClipboardItems = 5;
    for (int i = 1; i <= 6; ++i) {
        fakeClipboard.pendingCopy = "copy " + std::to_string(i);
        copy();
        window->setCopyKeyFlag(false);
    }
    EXPECT_EQ(history(),
              (std::vector<std::string>{"copy 2", "copy 3", "copy 4", "copy 5", "copy 6"}));
}

TEST_F(ClipboardHotKeysTest, PasteKeysOpenTheManagerAndPasteTheChosenItemIntoTheEditor)
{
    addAll({"older", "newer"});
    bool focusInList = false;
    int page = -1;
    RecordingDesktop::WindowId sheetWindow = 0;
    const bool opened = pressPasteKeys(kCtrlShift, [&](CClipboardPropSheet& sheet) {
        page = sheet.currentPage();
        sheetWindow = sheet.winId();
        // The sheet asks the window manager for the foreground until it has it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return desktop.active == sheetWindow; }, 2000));
        focusInList = sheet.focusWidget() == sheet.managerPage()->list();
        EXPECT_TRUE(window->sheetOpen(widgets::SheetKind::Clipboard));
        // The keys again while the sheet is open open no second sheet.
        bool second = false;
        QTimer::singleShot(0, [&] {
            if (CClipboardPropSheet* other = openSheet(&sheet)) {
                second = true;
                other->closeButton()->click();
            }
        });
        deliver(hook::WM_HOOK_PASTE, 'V', kCtrlShift);
        QCoreApplication::processEvents();
        EXPECT_FALSE(second);
        chooseRow(sheet, 0);
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(page, widgets::kListPage);
    EXPECT_TRUE(focusInList);
    EXPECT_EQ(desktop.pastes, (std::vector<RecordingDesktop::Paste>{{kEditor, "older"}}));
    EXPECT_EQ(desktop.activations, (std::vector<RecordingDesktop::WindowId>{sheetWindow, kEditor}))
        << "one request for the sheet, then the editor back in front";
    EXPECT_EQ(main->GetClipboardUseCount(0), 1);
    EXPECT_FALSE(window->sheetOpen(widgets::SheetKind::Clipboard));
    EXPECT_FALSE(subsystem->previousForeground().has_value());
}

TEST_F(ClipboardHotKeysTest, ClosingWithoutChoosingPastesNothingAndGivesTheForegroundBack)
{
    addAll({"item"});
    ASSERT_TRUE(pressPasteKeys(kCtrlShift, [](CClipboardPropSheet&) {}));
    EXPECT_TRUE(desktop.pastes.empty());
    EXPECT_TRUE(fakeClipboard.writes.empty());
    ASSERT_FALSE(desktop.activations.empty());
    EXPECT_EQ(desktop.activations.back(), kEditor);
}

TEST_F(ClipboardHotKeysTest, PasteKeysFollowThePreferenceAndTheSwitches)
{
    struct Case
    {
        const char* name;
        int managerKeys;
        std::intptr_t pressed;
        bool enabled;
        int active;
        bool opens;
    };
    const std::vector<Case> cases{
        {"Ctrl+Shift chosen, Ctrl+Shift pressed", 0, kCtrlShift, true, 1, true},
        {"Ctrl+Shift chosen, Ctrl+Alt pressed", 0, kCtrlAlt, true, 1, false},
        {"Ctrl+Alt chosen, Ctrl+Alt pressed", 1, kCtrlAlt, true, 1, true},
        {"Ctrl+Alt chosen, Ctrl+Shift pressed", 1, kCtrlShift, true, 1, false},
        {"disabled at the tray", 0, kCtrlShift, false, 1, false},
        {"clipboard inactive", 0, kCtrlShift, true, 0, false},
    };
    for (const Case& c : cases) {
        main->preferences().ClipboardMgrKeys = c.managerKeys;
        main->preferences().ClipboardActive = c.active;
        main->setEnabled(c.enabled);
        EXPECT_EQ(pressPasteKeys(c.pressed, [](CClipboardPropSheet&) {}), c.opens) << c.name;
    }
}

TEST_F(ClipboardHotKeysTest, SheetFromTheMenuLeavesTheChosenItemOnTheClipboardOnly)
{
    addAll({"from the menu"});
    QTimer::singleShot(0, [] {
        if (CClipboardPropSheet* sheet = openSheet())
            chooseRow(*sheet, 0);
    });
    window->runCommand(app::CQuillerDlg::ID_SYSTRAY_CLIPBOARDMANAGER);
    EXPECT_EQ(desktop.pastes,
              (std::vector<RecordingDesktop::Paste>{{std::nullopt, "from the menu"}}));
    EXPECT_EQ(std::count(desktop.activations.begin(), desktop.activations.end(), kEditor), 0)
        << "no foreground to give back";
}

TEST_F(ClipboardHotKeysTest, SecondPasteBackPromotesToAShortcutThatExpansionFinds)
{
    main->CreateShortcuts();
    auto taken = std::make_unique<shortcuts::ShortcutItem>();
    taken->shortcut = "hel";
    taken->text = "help";
    ASSERT_TRUE(main->AddShortcut(std::move(taken)).isOk());
    auto existing = std::make_unique<shortcuts::ShortcutItem>();
    existing->shortcut = "sig";
    existing->text = "Kind regards";
    ASSERT_TRUE(main->AddShortcut(std::move(existing)).isOk());

    main->preferences().UpgradeToShortcut = 2;
    addAll({"Hello World", "Kind regards"});
    const auto pasteRow = [&](int row) {
        ASSERT_TRUE(
            pressPasteKeys(kCtrlShift, [row](CClipboardPropSheet& s) { chooseRow(s, row); }));
    };
    pasteRow(0);
    EXPECT_EQ(main->FindShortcut("hell"), nullptr) << "the first use promotes nothing";
    pasteRow(0);
    const shortcuts::ShortcutItem* promoted = main->FindShortcut("Hell");
    ASSERT_NE(promoted, nullptr);
    EXPECT_EQ(promoted->shortcut, "hell") << "stored under the case rule that expansion uses";
    EXPECT_EQ(promoted->text, "Hello World");
    pasteRow(0);
    pasteRow(1);
    pasteRow(1);

    int count = 0;
    while (main->GetNextShortcut())
        ++count;
    EXPECT_EQ(count, 3) << "the third use and a text that is already a shortcut's add nothing";
    EXPECT_EQ(desktop.pastes.size(), 5u);

    // The promoted shortcut is in the data file: a new table loads it.
    main->ReloadShortcuts();
    ASSERT_NE(main->FindShortcut("hell"), nullptr);
    EXPECT_EQ(main->FindShortcut("hell")->text, "Hello World");
}

TEST_F(ClipboardHotKeysTest, AutoSaveWritesTheHistoryAndReportsAFailure)
{
    addAll({"one", "two"});
    emit window->autoSaveDue();
    EXPECT_EQ(savedTexts(), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(platform::MessageBox::takeShownTexts().isEmpty());

    std::filesystem::remove(main->preferences().database);
    emit window->autoSaveDue();
    const QStringList shown = platform::MessageBox::takeShownTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("The clipboard could not be saved"));
    EXPECT_EQ(history(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(ClipboardHotKeysTest, StartLoadsTheSavedHistoryWhenAsked)
{
    addAll({"saved 1", "saved 2"});
    ASSERT_TRUE(main->SaveClipboard().isOk());
    main->DeleteAllClipboardItems();

    subsystem->start();
    EXPECT_EQ(main->GetClipboardCount(), 0) << "LoadClipboardOnStartup is off by default";

    main->preferences().LoadClipboardOnStartup = 1;
    subsystem->start();
    EXPECT_EQ(history(), (std::vector<std::string>{"saved 1", "saved 2"}));

    std::filesystem::remove(main->preferences().database);
    subsystem->start();
    EXPECT_EQ(platform::MessageBox::takeShownTexts().size(), 1);
    EXPECT_EQ(history(), (std::vector<std::string>{"saved 1", "saved 2"}));
}

TEST_F(ClipboardHotKeysTest, HistoryFollowsTheDataFileChosenInProperties)
{
    const std::string first = main->preferences().database;
    const std::string second = dir.file("second.dbf");
    ASSERT_TRUE(base::createDatabase(second).isOk());
    const auto writeSaved = [](const std::string& path, const std::vector<std::string>& texts) {
        auto db = base::Database::open(path);
        ASSERT_TRUE(db.isOk()) << db.status().message();
        ASSERT_TRUE(db->execute("delete from Clipboard").isOk());
        std::int64_t id = 0;
        for (const std::string& text : texts)
            ASSERT_TRUE(
                db->execute("insert into Clipboard(c_id, c_text) values(?, ?)", {id++, text})
                    .isOk());
    };
    struct Case
    {
        const char* name;
        bool autoSave;
        bool loadOnStartup;
        std::vector<std::string> firstAfter;   // the old file after the switch
        std::vector<std::string> historyAfter; // the history after the switch
    };
    const Case cases[] = {
        {"auto-save and load at start-up", true, true, {"first saved", "copied"}, {"second saved"}},
        {"neither", false, false, {"first saved"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main->preferences().database = first;
        writeSaved(first, {"first saved"});
        writeSaved(second, {"second saved"});
        ASSERT_TRUE(main->LoadClipboard().isOk());
        main->preferences().ClipboardAutoSave = c.autoSave;
        main->preferences().LoadClipboardOnStartup = c.loadOnStartup;
        addAll({"copied"});

        main->preferences().database = second;
        emit window->dataFileChanged(QString::fromStdString(first));
        EXPECT_TRUE(platform::MessageBox::takeShownTexts().isEmpty());
        EXPECT_EQ(history(), c.historyAfter);
        main->preferences().database = first;
        EXPECT_EQ(savedTexts(), c.firstAfter);

        // Saving on the new file keeps its saved items, whatever was loaded.
        main->preferences().database = second;
        addAll({"copied after"});
        emit window->autoSaveDue();
        EXPECT_EQ(savedTexts(), (std::vector<std::string>{"second saved", "copied after"}));
    }
}

TEST_F(ClipboardHotKeysTest, EveryClipboardChangeIsRecordedWhenAsked)
{
    // Off by default: only the copy keys add.
    fakeClipboard.applicationCopies("chosen from a menu");
    QCoreApplication::processEvents();
    EXPECT_EQ(main->GetClipboardCount(), 0);

    main->preferences().RecordEveryClipboardChange = 1;
    fakeClipboard.applicationCopies("copied with the mouse");
    fakeClipboard.applicationCopies("hunter2", true);
    fakeClipboard.setText("our own paste-back", {});
    fakeClipboard.applicationCopies("");
    main->setEnabled(false);
    fakeClipboard.applicationCopies("while disabled");
    main->setEnabled(true);
    fakeClipboard.applicationCopies("copied in a terminal");
    EXPECT_EQ(history(),
              (std::vector<std::string>{"copied with the mouse", "copied in a terminal"}));

    // The copy key adds nothing more for a change recorded already, and waits for none.
    const int waitsBefore = fakeClipboard.waits;
    copy();
    endCopyWindow();
    EXPECT_EQ(fakeClipboard.waits, waitsBefore);
    fakeClipboard.applicationCopies("copied with Ctrl+C");
    copy();
    EXPECT_EQ(history(), (std::vector<std::string>{"copied with the mouse", "copied in a terminal",
                                                   "copied with Ctrl+C"}));
}

TEST_F(ClipboardHotKeysTest, HotKeysSwitchedOffDoNothing)
{
    main->preferences().HotKeyCopy = 0;
    fakeClipboard.pendingCopy = "not recorded";
    copy();
    EXPECT_EQ(main->GetClipboardCount(), 0);
    EXPECT_FALSE(window->copyKeyFlag());

    main->preferences().HotKeyClipboardManager = 0;
    EXPECT_FALSE(pressPasteKeys(kCtrlShift, [](CClipboardPropSheet&) {}));
    main->preferences().HotKeyClipboardManager = 1;
    EXPECT_TRUE(pressPasteKeys(kCtrlShift, [](CClipboardPropSheet&) {}));
}

} // namespace

// SPDX-License-Identifier: MIT
// The paste keys: the manager opens over the editor and pastes the chosen item back into it;
// the preference and the switches that turn them off; promotion on the second paste-back.
#include "tests/clipboard/ClipboardHotKeysFixture.h"

namespace {

using clipboard::ui::CClipboardPropSheet;
using testsupport::ClipboardHotKeysTest;
using testsupport::kCtrlAlt;
using testsupport::kCtrlShift;
using testsupport::kEditor;
using testsupport::openSheet;
using testsupport::RecordingDesktop;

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
        EXPECT_EQ(subsystem->previousForeground(), kEditor);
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
    EXPECT_EQ(clipHistory->GetUseCount(0), 1);
    EXPECT_FALSE(window->sheetOpen(widgets::SheetKind::Clipboard));
    EXPECT_FALSE(subsystem->previousForeground().has_value());
}

// A desktop that cannot name the windows of this program (a Wayland compositor's toplevel
// list): the sheet asks it for nothing, since no id of its list is the sheet's; the editor
// still gets the foreground back for the paste.
TEST_F(ClipboardHotKeysTest, WhereTheDesktopCannotNameTheSheetItIsNotAskedToActivateIt)
{
    addAll({"older", "newer"});
    desktop.namesOwnWindows = false;
    const bool opened = pressPasteKeys(kCtrlShift, [&](CClipboardPropSheet& sheet) {
        // The fence: a timer due after many retries of the sheet's requests.
        bool fenced = false;
        QTimer::singleShot(clipboard::ui::ClipboardSubsystem::kForegroundRetry * 4,
                           [&] { fenced = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return fenced; }, 2000));
        chooseRow(sheet, 0);
    });
    ASSERT_TRUE(opened);
    EXPECT_EQ(desktop.pastes, (std::vector<RecordingDesktop::Paste>{{kEditor, "older"}}));
    EXPECT_EQ(desktop.activations, std::vector<RecordingDesktop::WindowId>{kEditor});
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
    // A sheet opened by the paste keys first: the window it remembered is not the menu's.
    ASSERT_TRUE(pressPasteKeys(kCtrlShift, [](CClipboardPropSheet&) {}));
    desktop.activations.clear();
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
    shortcutTable->load();
    auto taken = std::make_unique<shortcuts::ShortcutItem>();
    taken->shortcut = "hel";
    taken->text = "help";
    ASSERT_TRUE(shortcutTable->AddShortcut(std::move(taken)).isOk());
    auto existing = std::make_unique<shortcuts::ShortcutItem>();
    existing->shortcut = "sig";
    existing->text = "Kind regards";
    ASSERT_TRUE(shortcutTable->AddShortcut(std::move(existing)).isOk());

    main->preferences().UpgradeToShortcut = 2;
    addAll({"Hello World", "Kind regards"});
    const auto pasteRow = [&](int row) {
        ASSERT_TRUE(
            pressPasteKeys(kCtrlShift, [row](CClipboardPropSheet& s) { chooseRow(s, row); }));
    };
    pasteRow(0);
    EXPECT_EQ(shortcutTable->FindShortcut("hell"), nullptr) << "the first use promotes nothing";
    pasteRow(0);
    const shortcuts::ShortcutItem* promoted = shortcutTable->FindShortcut("Hell");
    ASSERT_NE(promoted, nullptr);
    EXPECT_EQ(promoted->shortcut, "hell") << "stored under the case rule that expansion uses";
    EXPECT_EQ(promoted->text, "Hello World");
    pasteRow(0);
    pasteRow(1);
    pasteRow(1);

    int count = 0;
    while (shortcutTable->GetNextShortcut())
        ++count;
    EXPECT_EQ(count, 3) << "the third use and a text that is already a shortcut's add nothing";
    EXPECT_EQ(desktop.pastes.size(), 5u);

    // The promoted shortcut is in the data file: a new table loads it.
    shortcutTable->ReloadShortcuts();
    ASSERT_NE(shortcutTable->FindShortcut("hell"), nullptr);
    EXPECT_EQ(shortcutTable->FindShortcut("hell")->text, "Hello World");
}

TEST_F(ClipboardHotKeysTest, HotKeysSwitchedOffDoNothing)
{
    main->preferences().HotKeyCopy = 0;
    fakeClipboard.pendingCopy = "not recorded";
    copy();
    EXPECT_EQ(clipHistory->GetCount(), 0);
    EXPECT_FALSE(subsystem->copyKeyFlag());

    main->preferences().HotKeyClipboardManager = 0;
    EXPECT_FALSE(pressPasteKeys(kCtrlShift, [](CClipboardPropSheet&) {}));
    main->preferences().HotKeyClipboardManager = 1;
    EXPECT_TRUE(pressPasteKeys(kCtrlShift, [](CClipboardPropSheet&) {}));
}

} // namespace

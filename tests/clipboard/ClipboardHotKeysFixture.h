// SPDX-License-Identifier: MIT
// The clipboard manager's hot keys without a display: the main window and the clipboard
// subsystem over a fake clipboard, a recording desktop and a manual clock; the hook's
// messages delivered as the keyboard hook posts them.
#pragma once

#include "app/CQuillerDlg.h"
#include "clipboard/ui/CClipboardManagerPage.h"
#include "clipboard/ui/CClipboardPropSheet.h"
#include "clipboard/ui/ClipboardSubsystem.h"
#include "hook/HookMessages.h"
#include "platform/VirtualKeys.h"
#include "shortcuts/ShortcutItem.h"
#include "tests/clipboard/ClipboardUiFixture.h"
#include "tests/clipboard/FakeDesktop.h"
#include "tests/support/FakeForegroundWindow.h"
#include "tests/support/ManualClock.h"
#include "widgets/SheetKind.h"
#include "widgets/WindowMessage.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace testsupport {

inline constexpr std::intptr_t kCtrlShift = 0;
inline constexpr std::intptr_t kCtrlAlt = 1;
inline constexpr RecordingDesktop::WindowId kEditor = 0x2a00007;

// The "Clipboard" sheet on screen, if one is; other than `besides`.
inline clipboard::ui::CClipboardPropSheet* openSheet(QWidget* besides = nullptr)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* sheet = qobject_cast<clipboard::ui::CClipboardPropSheet*>(widget);
        if (sheet && sheet != besides && sheet->isVisible())
            return sheet;
    }
    return nullptr;
}

class ClipboardHotKeysTest : public ClipboardUiFixture
{
protected:
    ClipboardHotKeysTest()
    {
        window = std::make_unique<app::CQuillerDlg>(*main);
        subsystem = new clipboard::ui::ClipboardSubsystem(*main, *clipHistory, &fakeClipboard,
                                                          &desktop, clock, window.get());
        subsystem->start();
        desktop.active = kEditor;
        // The hot key remembers the window it was pressed in through the controller.
        foreground.current = kEditor;
        main->setForegroundWindow(&foreground);
    }
    ~ClipboardHotKeysTest() override { main->setForegroundWindow(nullptr); }

    // The copy key's messages: a press (and its release), and the pair that the X server
    // sends for each repeat of a held key.
    static constexpr std::intptr_t kPress = 1;
    static constexpr std::intptr_t kRelease =
        1 | platform::vk::kPreviousStateBit | platform::vk::kReleaseBit;
    void copyKey(std::intptr_t lParam) { deliver(hook::WM_HOOK_COPY, 'C', lParam); }
    // A press of its own: not so soon after the last release that it passes for a repeat.
    void copy()
    {
        clock.advance(clipboard::ui::ClipboardSubsystem::kRepeatGap * 2);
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
        clock.advance(clipboard::ui::ClipboardSubsystem::kCopyWindow);
        ASSERT_FALSE(subsystem->copyKeyFlag());
    }

    // Presses the paste keys; whileOpen runs inside the sheet, if one opens. True when it
    // opened.
    bool pressPasteKeys(std::intptr_t pair,
                        const std::function<void(clipboard::ui::CClipboardPropSheet&)>& whileOpen)
    {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            clipboard::ui::CClipboardPropSheet* sheet = openSheet();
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

    static void chooseRow(clipboard::ui::CClipboardPropSheet& sheet, int row)
    {
        QTreeView* list = sheet.managerPage()->list();
        list->setCurrentIndex(list->model()->index(row, 0));
        sheet.managerPage()->insertButton()->click();
    }

    ManualClock clock;
    ScriptedClipboard fakeClipboard;
    RecordingDesktop desktop;
    FakeForegroundWindow foreground;
    std::unique_ptr<app::CQuillerDlg> window;
    clipboard::ui::ClipboardSubsystem* subsystem = nullptr;
};

} // namespace testsupport

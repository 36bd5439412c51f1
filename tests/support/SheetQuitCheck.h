// SPDX-License-Identifier: MIT
#pragma once

#include "app/CMain.h"
#include "widgets/PropertySheet.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace testsupport {

// Opens a sheet with `open` while the program is being asked to quit. True when the sheet
// closed by itself (its quit watch); a sheet still open after five seconds is closed here
// and the check fails.
inline bool sheetClosesItselfOnQuit(app::CMain& main, const std::function<void()>& open)
{
    bool leftOpen = false;
    QTimer::singleShot(0, [&] { main.Quit(); });
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* sheet = qobject_cast<widgets::PropertySheet*>(w);
                sheet && sheet->isVisible()) {
                leftOpen = true;
                sheet->closeButton()->click();
            }
        }
    });
    fallback.start(5000);
    open();
    return !leftOpen;
}

} // namespace testsupport

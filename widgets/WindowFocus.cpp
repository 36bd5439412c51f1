// SPDX-License-Identifier: MIT
#include "widgets/WindowFocus.h"

#include <QGuiApplication>
#include <QWidget>

namespace widgets {

void askForTheKeyboard(QWidget& window)
{
    window.raise();
    // The Wayland platform plugins are "wayland", "wayland-egl" and the like.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    window.activateWindow();
}

} // namespace widgets

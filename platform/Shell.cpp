// SPDX-License-Identifier: MIT
#include "platform/Shell.h"

#include "platform/Logging.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

bool Shell::openDocument(const QString& path)
{
    const bool started = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (!started)
        qCWarning(lcPlatform) << "no handler could open" << path;
    return started;
}

} // namespace platform

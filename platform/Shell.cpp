// SPDX-License-Identifier: MIT
#include "platform/Shell.h"

#include "platform/MessageBox.h"
#include "platform/WatchedStart.h"

namespace platform {

bool Shell::openDocument(const QString& path)
{
    std::string why;
    // xdg-open is started with the path as its only argument; a failure it meets after starting
    // reaches the user through the callback's notice, and the return value covers only the start.
    return WatchedStart::start(
        QStringLiteral("xdg-open"), {path}, {},
        [path](const std::string& reason) {
            MessageBox::notice(
                QStringLiteral("Cannot open %1: %2.").arg(path, QString::fromStdString(reason)));
        },
        why);
}

} // namespace platform

// SPDX-License-Identifier: MIT
#include "app/CDataFileWaitNotice.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace app {

CDataFileWaitNotice::CDataFileWaitNotice(const QString& path)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("dataFileWait"));
    setWindowTitle(QString::fromUtf8(kTitle));
    // It shows without taking the focus, so the user's keyboard stays where it was.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* message = new QLabel(
        QStringLiteral("Scrivlet is waiting for the database file %1, which another program "
                       "is using.")
            .arg(path),
        this);
    message->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
    // The label is sized to its wrapped text before centring, so the centre is that of the final
    // size. With no primary screen, the system places it.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace app

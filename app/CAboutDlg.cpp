// SPDX-License-Identifier: MIT
#include "app/CAboutDlg.h"

#include "widgets/QuitWatch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

CAboutDlg::CAboutDlg(QWidget* parent, std::function<bool()> quitRequested) : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutBox"));
    setWindowTitle(QStringLiteral("About Scrivlet"));
    // Frameless, so there is no caption or close box: the Close button is the box's own way out.
    // It stays above other windows while open.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral(":/icons/about.png")));

    auto* version =
        new QLabel(QStringLiteral("Scrivlet %1").arg(QStringLiteral(SCRIVLET_VERSION)), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    // Enter presses Close, which accepts the dialog.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(version);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    // The picture runs edge to edge at the top. Only the bottom margin, 8 pixels under the button
    // row, is kept.
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(picture);
    buttons->setContentsMargins(12, 0, 12, 0);
    layout->addLayout(buttons);

    // The watch gets the quit test. CMain::Quit makes every watch check at once, so a quit asked
    // while this box is open can close it.
    new widgets::QuitWatch(this, std::move(quitRequested));
}

} // namespace app

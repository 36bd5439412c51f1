// SPDX-License-Identifier: MIT
#include "app/CSplashDlg.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace app {

CSplashDlg::CSplashDlg(std::function<void()> requestClose)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_requestClose(std::move(requestClose))
{
    setObjectName(QStringLiteral("splash"));
    setWindowTitle(QStringLiteral("Scrivlet"));
    // The splash never takes the focus from the window the user is in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* picture = new QLabel(this);
    // The window is fixed at 400 by 98 whatever the pixmap's size. Centring comes after
    // setFixedSize, so it uses that size.
    const QSize size(400, 98);
    picture->setPixmap(QPixmap(QStringLiteral(":/icons/splash.png")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
    setFixedSize(size);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The timer fires once and calls the close request, which CMain posts to the main window.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_requestClose(); });
}

void CSplashDlg::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The timer starts on the first show only, so showing the splash again does not restart the
    // countdown.
    if (m_firstShow) {
        m_firstShow = false;
        m_timer.start(kShowMs);
    }
}

void CSplashDlg::mousePressEvent(QMouseEvent* event)
{
    // A left or right click closes the splash early through the same request as the timeout. The
    // base handler still runs.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        m_requestClose();
    QWidget::mousePressEvent(event);
}

} // namespace app

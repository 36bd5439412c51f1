// SPDX-License-Identifier: MIT
#include "widgets/QuitWatch.h"

#include <QDialog>

namespace widgets {

QuitWatch::QuitWatch(QDialog* dialog, std::function<bool()> quitRequested)
    : QObject(dialog), m_dialog(dialog), m_quitRequested(std::move(quitRequested))
{
    m_timer.setInterval(kPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &QuitWatch::check);
    m_timer.start();
}

void QuitWatch::check()
{
    if (!m_quitRequested())
        return;
    m_timer.stop();
    m_dialog->done(0);
}

} // namespace widgets

// SPDX-License-Identifier: MIT
#include "widgets/QuitWatch.h"

#include <QDialog>

#include <algorithm>
#include <vector>

namespace widgets {

namespace {

std::vector<QuitWatch*>& liveWatches()
{
    static std::vector<QuitWatch*> watches;
    return watches;
}

} // namespace

QuitWatch::QuitWatch(QDialog* dialog, std::function<bool()> quitRequested,
                     std::chrono::milliseconds period)
    : QObject(dialog), m_dialog(dialog), m_quitRequested(std::move(quitRequested))
{
    m_timer.setInterval(period);
    connect(&m_timer, &QTimer::timeout, this, &QuitWatch::check);
    m_timer.start();
    liveWatches().push_back(this);
}

QuitWatch::~QuitWatch()
{
    std::erase(liveWatches(), this);
}

void QuitWatch::checkAll()
{
    // A dialog that closes may end a watch, and a handler may open another: check a copy,
    // skipping those gone meanwhile.
    const std::vector<QuitWatch*> watches = liveWatches();
    for (QuitWatch* watch : watches) {
        if (std::ranges::find(liveWatches(), watch) != liveWatches().end())
            watch->check();
    }
}

void QuitWatch::check()
{
    if (!m_timer.isActive() || !m_quitRequested())
        return;
    m_timer.stop();
    m_dialog->done(0);
}

} // namespace widgets

// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QDialog;

namespace widgets {

// Closes a modal dialog within a second once the user has confirmed "Quit", so that the
// handler that opened it returns and the program can shut down.
class QuitWatch : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 1000;

    QuitWatch(QDialog* dialog, std::function<bool()> quitRequested);

private:
    void check();

    QDialog* m_dialog;
    std::function<bool()> m_quitRequested;
    QTimer m_timer;
};

} // namespace widgets

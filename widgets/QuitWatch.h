// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class QDialog;

namespace widgets {

// Closes a modal dialog once the user has confirmed "Quit", so that the handler that opened it
// returns and the program can shut down: at once when the quit is announced through
// checkAll(), otherwise at the next check, within a period.
class QuitWatch : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 1000;

    QuitWatch(QDialog* dialog, std::function<bool()> quitRequested,
              std::chrono::milliseconds period = std::chrono::milliseconds(kPeriodMs));
    ~QuitWatch() override;

    // Checks every watch now; the controller calls it when a quit is asked. GUI thread only.
    static void checkAll();

private:
    void check();

    QDialog* m_dialog;
    std::function<bool()> m_quitRequested;
    QTimer m_timer;
};

} // namespace widgets

// SPDX-License-Identifier: MIT
#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

namespace app {

// The picture shown for a few seconds at start. It does not hide itself: it asks the main
// window to hide it, after its timer or on a click.
class CSplashDlg : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kShowMs = 3000;

    explicit CSplashDlg(std::function<void()> requestClose);

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_requestClose;
    QTimer m_timer;
    bool m_firstShow = true;
};

} // namespace app

// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace installer::ui {

// "Copying files": the file being installed and a bar that steps once per file. It has no
// close box; copying updates it by direct calls.
class CCopyProgressDlg : public QDialog
{
    Q_OBJECT
public:
    CCopyProgressDlg(int rangeEnd, QWidget* parent = nullptr);
    void SetText(const QString& text);
    void Step();

    QString text() const;
    int value() const;
    int maximum() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_text;
    QProgressBar* m_bar;
    int m_steps = 0;
};

} // namespace installer::ui

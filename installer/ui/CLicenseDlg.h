// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace installer::ui {

// The licence text, read-only; "Accept" or "Reject" (with the abort question).
class CLicenseDlg : public QDialog
{
    Q_OBJECT
public:
    CLicenseDlg(const QString& licenseText, QWidget* parent = nullptr);
    QString shownText() const;

public slots:
    void reject() override;

private:
    QPlainTextEdit* m_text;
};

} // namespace installer::ui

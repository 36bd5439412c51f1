// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

namespace installer::ui {

// "File already exists": "Yes" (1), "No" (2, also Escape and closing) or "Yes to all" (3).
class CFileExistsDlg : public QDialog
{
    Q_OBJECT
public:
    enum Answer
    {
        Yes = 1,
        No = 2,
        YesToAll = 3
    };
    explicit CFileExistsDlg(const QString& question = {}, QWidget* parent = nullptr);
    QString question() const { return m_question; }

public slots:
    void reject() override { done(No); }

private:
    QString m_question;
};

} // namespace installer::ui

// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QLineEdit;

namespace installer::ui {

// Asks for a new folder's name: at most 30 characters, not empty.
class CFolderNameDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CFolderNameDlg(QWidget* parent = nullptr);
    QString name() const { return m_name; }
    QLineEdit* edit() const { return m_edit; }

public slots:
    void accept() override;

private:
    QLineEdit* m_edit;
    QString m_name;
};

} // namespace installer::ui

// SPDX-License-Identifier: MIT
#pragma once

#include "environments/Environment.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace environments {

// "Application properties": one program or document of a new environment.
class CAppPropertiesDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAppPropertiesDlg(QWidget* parent = nullptr);

    Application application() const;
    // The part of the path after its last '/', known once the dialog ended with OK.
    const QString& fileName() const { return m_fileName; }

    QLineEdit* pathEdit() const { return m_path; }
    QLineEdit* commandLineEdit() const { return m_commandLine; }
    QLineEdit* nameEdit() const { return m_name; }
    QPushButton* browseButton() const { return m_browse; }

public slots:
    void accept() override;

private:
    void browse();

    QLineEdit* m_path = nullptr;
    QLineEdit* m_commandLine = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_browse = nullptr;
    QString m_fileName;
};

} // namespace environments

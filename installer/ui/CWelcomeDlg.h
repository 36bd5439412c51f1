// SPDX-License-Identifier: MIT
#pragma once

#include "installer/CInstaller.h"

#include <QDialog>

#include <memory>

class QLabel;

namespace installer::ui {

// The installer's main window: what it installs, "Yes" runs the whole installation.
class CWelcomeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CWelcomeDlg(QWidget* parent = nullptr);
    ~CWelcomeDlg() override;

    // Reads the package from the installer's own file. False, after saying why, when there is
    // nothing to install: the installer then ends.
    bool OnInitDialog(const std::string& ownPath);

    // How the process ends once the dialog has closed.
    int exitStatus() const { return m_exitStatus; }

private:
    void OnYes();

    std::unique_ptr<CInstaller> m_installer;
    QLabel* m_product;
    int m_exitStatus = 0;
};

} // namespace installer::ui

// SPDX-License-Identifier: MIT
#pragma once

#include "installer/Package.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QLineEdit;
class QTreeWidget;

namespace installer::ui {

// The files to install (the licence, entry 0, is never listed), the application folder with
// its "..." picker, and "Run application".
class CFileListDlg : public QDialog
{
    Q_OBJECT
public:
    CFileListDlg(const std::vector<PackageEntry>& entries, const QString& folder,
                 QWidget* parent = nullptr);

    // Taken when the dialog ends with "Install".
    QString folder() const { return m_folder; }
    bool runApplication() const { return m_runApplication; }

    QTreeWidget* list() const { return m_list; }
    QLineEdit* folderEdit() const { return m_folderEdit; }
    QCheckBox* runCheck() const { return m_runCheck; }

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void pickFolder();

    QTreeWidget* m_list;
    QLineEdit* m_folderEdit;
    QCheckBox* m_runCheck;
    QString m_folder;
    bool m_runApplication = false;
};

} // namespace installer::ui

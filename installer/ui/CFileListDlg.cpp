// SPDX-License-Identifier: MIT
#include "installer/ui/CFileListDlg.h"

#include "installer/Destinations.h"
#include "installer/ui/AbortGuard.h"
#include "installer/ui/CFolderPickerDlg.h"
#include "installer/ui/MessageBox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace installer::ui {

CFileListDlg::CFileListDlg(const std::vector<PackageEntry>& entries, const QString& folder,
                           QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Crateline installer"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("The following files will be installed on your computer:")));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("files"));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Destination")});
    // The loop starts at 1, so entry 0 is never listed; with a single entry the list stays empty.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        auto* row = new QTreeWidgetItem(m_list);
        row->setText(0, QString::fromStdString(entries[i].name));
        row->setText(1, QString::fromLatin1(destinationLabel(entries[i].destination)));
    }
    layout->addWidget(m_list, 1);

    auto* folderRow = new QHBoxLayout;
    auto* folderIcon = new QLabel(this);
    folderIcon->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(16, 16));
    folderRow->addWidget(folderIcon);
    folderRow->addWidget(new QLabel(QStringLiteral("Application folder")));
    folderRow->addStretch();
    layout->addLayout(folderRow);
    auto* editRow = new QHBoxLayout;
    m_folderEdit = new QLineEdit(folder, this);
    m_folderEdit->setObjectName(QStringLiteral("folder"));
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("browse"));
    // Auto-default is off for "..." and "Cancel", so Enter in the folder field goes to Install,
    // the only default button.
    browse->setAutoDefault(false);
    editRow->addWidget(m_folderEdit, 1);
    editRow->addWidget(browse);
    layout->addLayout(editRow);

    auto* runRow = new QHBoxLayout;
    auto* runIcon = new QLabel(this);
    runIcon->setPixmap(style()->standardIcon(QStyle::SP_MediaPlay).pixmap(16, 16));
    runRow->addWidget(runIcon);
    m_runCheck = new QCheckBox(QStringLiteral("Run application"), this);
    m_runCheck->setObjectName(QStringLiteral("run"));
    // The box starts checked; its state is copied into m_runApplication only when the dialog is
    // accepted.
    m_runCheck->setChecked(true);
    runRow->addWidget(m_runCheck, 1);
    layout->addLayout(runRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* install = new QPushButton(QStringLiteral("Install"), this);
    install->setObjectName(QStringLiteral("install"));
    install->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(install);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Install and Cancel go through the overridden accept and reject, either of which may keep the
    // dialog open.
    connect(browse, &QPushButton::clicked, this, &CFileListDlg::pickFolder);
    connect(install, &QPushButton::clicked, this, &CFileListDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CFileListDlg::reject);
    resize(460, 400);
    install->setFocus();
}

void CFileListDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A third and two thirds of the list's width, once it has one.
    const int width = m_list->viewport()->width();
    // This runs on every show, so widths the user dragged are reset. A 451-pixel viewport gives
    // 150 and 300, since integer division drops the remainder.
    m_list->setColumnWidth(0, width / 3);
    m_list->setColumnWidth(1, width * 2 / 3);
}

void CFileListDlg::accept()
{
    // A folder of only spaces counts as empty. The untrimmed text is what gets stored, so spaces
    // around a folder reach folder().
    if (m_folderEdit->text().trimmed().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("Please select a folder"));
        return;
    }
    // m_folder and m_runApplication stay empty and false unless this branch runs, so they mean
    // something only after an Accepted result.
    m_folder = m_folderEdit->text();
    m_runApplication = m_runCheck->isChecked();
    QDialog::accept();
}

void CFileListDlg::reject()
{
    // Cancel, Escape and the window's close button all reach reject in QDialog. The dialog stays
    // open unless the abort is confirmed.
    if (confirmAbort(this))
        QDialog::reject();
}

void CFileListDlg::pickFolder()
{
    CFolderPickerDlg picker(this);
    // The edit changes only when the picker is accepted; cancelling the picker keeps the folder
    // already typed.
    if (picker.exec() == QDialog::Accepted)
        m_folderEdit->setText(picker.resultPath());
}

} // namespace installer::ui

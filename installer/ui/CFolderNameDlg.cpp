// SPDX-License-Identifier: MIT
#include "installer/ui/CFolderNameDlg.h"

#include "installer/ui/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace installer::ui {

CFolderNameDlg::CFolderNameDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Folder name"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("New folder name:")));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("name"));
    m_edit->setMaxLength(30);
    layout->addWidget(m_edit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CFolderNameDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CFolderNameDlg::accept()
{
    if (m_edit->text().isEmpty()) {
        MessageBox::warning(this, QStringLiteral("Please enter folder name"));
        return;
    }
    m_name = m_edit->text();
    QDialog::accept();
}

} // namespace installer::ui

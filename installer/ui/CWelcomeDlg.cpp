// SPDX-License-Identifier: MIT
#include "installer/ui/CWelcomeDlg.h"

#include "installer/ui/CFileListDlg.h"
#include "installer/ui/CLicenseDlg.h"
#include "installer/ui/DialogCopyHost.h"
#include "installer/ui/Logging.h"
#include "installer/ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdlib>

namespace installer::ui {

CWelcomeDlg::CWelcomeDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Crateline installer"));
    setWindowIcon(style()->standardIcon(QStyle::SP_DriveHDIcon));
    auto* layout = new QHBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32, 32));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    m_product = new QLabel(this);
    m_product->setObjectName(QStringLiteral("product"));
    column->addWidget(m_product);
    column->addWidget(new QLabel(QStringLiteral("Proceed with installation?")));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* yes = new QPushButton(QStringLiteral("Yes"), this);
    yes->setObjectName(QStringLiteral("yes"));
    yes->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    buttons->addWidget(yes);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    layout->addLayout(column, 1);
    connect(yes, &QPushButton::clicked, this, &CWelcomeDlg::OnYes);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    yes->setFocus();
}

CWelcomeDlg::~CWelcomeDlg() = default;

bool CWelcomeDlg::OnInitDialog(const std::string& ownPath)
{
    m_installer =
        std::make_unique<CInstaller>(userFoldersOfThisProcess(), QDir::currentPath().toStdString());
    const base::Status loaded = m_installer->load(ownPath);
    if (!loaded) {
        qCWarning(lcUnfurl) << "cannot read the package of" << ownPath.c_str() << ":"
                            << loaded.message().c_str();
        MessageBox::plain(nullptr, QString::fromStdString(loaded.message()));
        m_exitStatus = 1;
        return false;
    }
    if (m_installer->entries().empty()) {
        MessageBox::plain(nullptr,
                          QStringLiteral("The package holds no files: nothing was installed."));
        m_exitStatus = 1;
        return false;
    }
    m_product->setText(QStringLiteral("This file will install %1 on your machine")
                           .arg(QString::fromStdString(m_installer->header().productName)));
    return true;
}

void CWelcomeDlg::OnYes()
{
    hide();
    if (m_installer->showLicense()) {
        CLicenseDlg license(QString::fromStdString(m_installer->licenseText()));
        if (license.exec() != QDialog::Accepted)
            std::exit(0);
    }
    CFileListDlg files(m_installer->entries(),
                       QString::fromStdString(m_installer->applicationFolder()));
    if (files.exec() != QDialog::Accepted)
        std::exit(0);
    m_installer->setApplicationFolder(files.folder().toStdString());
    qCInfo(lcUnfurl) << "installing into" << m_installer->applicationFolder().c_str();

    DialogCopyHost host(nullptr);
    if (m_installer->copyFiles(host) != CopyOutcome::Completed) {
        // The files that follow, the menu entries and the end message are skipped.
        m_exitStatus = 1;
        reject();
        return;
    }
    m_installer->createShortcuts(
        [](const std::string& text) { MessageBox::plain(nullptr, QString::fromStdString(text)); });
    MessageBox::plain(nullptr, QStringLiteral("Installation complete"));
    if (files.runApplication()) {
        const QString program = QString::fromStdString(m_installer->programPath());
        const QString folder = QString::fromStdString(m_installer->applicationFolder());
        if (!QProcess::startDetached(program, {}, folder))
            qCWarning(lcUnfurl) << "cannot start" << program;
    }
    accept();
}

} // namespace installer::ui

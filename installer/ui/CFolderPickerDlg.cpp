// SPDX-License-Identifier: MIT
#include "installer/ui/CFolderPickerDlg.h"

#include "installer/FolderTree.h"
#include "installer/ui/CFolderNameDlg.h"
#include "installer/ui/MessageBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace installer::ui {

CFolderPickerDlg::CFolderPickerDlg(QWidget* parent, std::vector<std::string> drives)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Application folder"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Select folder:")));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tree"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    layout->addWidget(m_tree, 1);
    m_drives = new QComboBox(this);
    m_drives->setObjectName(QStringLiteral("drives"));
    layout->addWidget(m_drives);
    auto* buttons = new QHBoxLayout;
    auto* create = new QPushButton(QStringLiteral("New folder"), this);
    create->setObjectName(QStringLiteral("newFolder"));
    create->setAutoDefault(false);
    buttons->addWidget(create);
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    if (drives.empty())
        drives = installRootsOfThisSystem();
    // "/" first, the others sorted after it, as installRoots gives them.
    for (const std::string& drive : drives)
        m_drives->addItem(QString::fromStdString(drive));
    m_drives->setCurrentIndex(0);
    showDrive(m_drives->currentText());

    connect(m_drives, &QComboBox::textActivated, this, &CFolderPickerDlg::showDrive);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { refill(item); });
    connect(create, &QPushButton::clicked, this, &CFolderPickerDlg::newFolder);
    connect(ok, &QPushButton::clicked, this, &CFolderPickerDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(380, 420);
}

QTreeWidgetItem* CFolderPickerDlg::addItem(QTreeWidgetItem* parent, const QString& name)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    QIcon icon;
    icon.addPixmap(style()->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal);
    icon.addPixmap(style()->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Selected);
    item->setIcon(0, icon);
    item->setText(0, name);
    return item;
}

void CFolderPickerDlg::showDrive(const QString& drive)
{
    m_drive = drive;
    m_tree->clear();
    auto* top = addItem(nullptr, drive);
    for (const std::string& name : subfolders(drive.toStdString()))
        addItem(top, QString::fromStdString(name));
    top->setExpanded(true);
}

QString CFolderPickerDlg::GetSelectedPath() const
{
    std::vector<std::string> below;
    for (auto* item = m_tree->currentItem(); item && item->parent(); item = item->parent())
        below.insert(below.begin(), item->text(0).toStdString());
    return QString::fromStdString(selectedPath(m_drive.toStdString(), below));
}

void CFolderPickerDlg::refill(QTreeWidgetItem* item)
{
    m_tree->setCurrentItem(item);
    const std::string path = GetSelectedPath().toStdString();
    qDeleteAll(item->takeChildren());
    for (const std::string& name : subfolders(path))
        addItem(item, QString::fromStdString(name));
}

void CFolderPickerDlg::newFolder()
{
    CFolderNameDlg ask(this);
    if (ask.exec() != QDialog::Accepted)
        return;
    QTreeWidgetItem* selected = m_tree->currentItem();
    const QString base = selected ? GetSelectedPath() : m_drive;
    const std::string path = selectedPath(base.toStdString(), {ask.name().toStdString()});
    // A folder that cannot be made is not reported; its item shows all the same.
    ::mkdir(path.c_str(), 0755);
    auto* item = selected ? new QTreeWidgetItem(selected) : new QTreeWidgetItem(m_tree);
    item->setIcon(0, QIcon(style()->standardPixmap(QStyle::SP_DirClosedIcon)));
    item->setText(0, ask.name());
}

void CFolderPickerDlg::accept()
{
    if (!m_tree->currentItem() || !m_tree->currentItem()->isSelected()) {
        MessageBox::warning(this, QStringLiteral("Please select a folder"));
        return;
    }
    m_result = GetSelectedPath();
    QDialog::accept();
}

} // namespace installer::ui

// SPDX-License-Identifier: MIT
#include "environments/ui/CNewEnvPage.h"

#include "environments/EnvironmentStore.h"
#include "environments/ui/CAppPropertiesDlg.h"
#include "environments/ui/Icons.h"
#include "platform/MessageBox.h"
#include "widgets/PageWidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace environments {
CNewEnvPage::CNewEnvPage(EnvironmentStore& store, QWidget* parent)
    : widgets::PropertyPage(parent), m_store(store),
      m_runAppDialog([](CAppPropertiesDlg& dialog) { return dialog.exec(); })
{
    setObjectName(QStringLiteral("New environment"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    widgets::limitToWidth(m_name, kEnvironmentName);
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("description"));
    // Tab moves focus to the next widget instead of inserting a tab character.
    m_description->setTabChangesFocus(true);
    widgets::limitToWidth(m_description, kEnvironmentDescription);
    // Fixes the height at three text lines plus 12 pixels. Example: a line spacing of 16 gives 60.
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 3 + 12);
    // The four columns follow the Column enum order. Path is hidden, but addEnvironment reads the
    // full path back from it.
    m_applications = widgets::reportList(this,
                                         {QStringLiteral("Filename"), QStringLiteral("Name"),
                                          QStringLiteral("CmdLine"), QStringLiteral("Path")},
                                         QStringLiteral("applications"));
    widgets::hideColumn(m_applications, PathColumn);
    widgets::shareColumnWidths(m_applications);
    m_new = widgets::iconButton(this, environmentIcon("add"), QStringLiteral("Add an application"),
                                QStringLiteral("newButton"));
    m_remove =
        widgets::iconButton(this, environmentIcon("remove"), QStringLiteral("Remove application"),
                            QStringLiteral("removeButton"));
    m_addEnvironment = widgets::iconButton(this, environmentIcon("add-environment"),
                                           QStringLiteral("Add environment"),
                                           QStringLiteral("addEnvironmentButton"));
    connect(m_new, &QPushButton::clicked, this, &CNewEnvPage::addApplication);
    connect(m_remove, &QPushButton::clicked, this, &CNewEnvPage::removeApplication);
    connect(m_addEnvironment, &QPushButton::clicked, this, &CNewEnvPage::addEnvironment);

    auto* fields = new QGridLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Environment &name:"), this);
    nameLabel->setBuddy(m_name);
    auto* descriptionLabel = new QLabel(QStringLiteral("&Description:"), this);
    descriptionLabel->setBuddy(m_description);
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(m_name, 0, 1);
    // The label is aligned to the top so it sits beside the first line of the three-line box.
    fields->addWidget(descriptionLabel, 1, 0, Qt::AlignTop);
    fields->addWidget(m_description, 1, 1);

    auto* group = new QGroupBox(QStringLiteral("Applications"), this);
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(m_new);
    listButtons->addWidget(m_remove);
    listButtons->addStretch();
    auto* groupLayout = new QHBoxLayout(group);
    // A stretch of 1 lets the list take the group's spare width; the group in turn takes the
    // page's spare height.
    groupLayout->addWidget(m_applications, 1);
    groupLayout->addLayout(listButtons);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_addEnvironment);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(group, 1);
    layout->addLayout(bottom);
}

void CNewEnvPage::onSetActive()
{
    // Focus starts in the name field each time the page becomes active.
    m_name->setFocus();
}

QWidget* CNewEnvPage::firstFocus() const
{
    return m_name;
}

// Runs the dialog through m_runAppDialog and adds nothing unless it returns Accepted. The row's
// text follows column order: the dialog's file name, then name, command line and full path.
void CNewEnvPage::addApplication()
{
    // The dialog lives on the stack with the page as parent and is destroyed when this method
    // returns.
    CAppPropertiesDlg dialog(this);
    if (m_runAppDialog(dialog) != QDialog::Accepted)
        return;
    const Application chosen = dialog.application();
    m_applications->addTopLevelItem(new QTreeWidgetItem(
        QStringList{dialog.fileName(), widgets::fromUtf8(chosen.name),
                    widgets::fromUtf8(chosen.commandLine), widgets::fromUtf8(chosen.path)}));
}

void CNewEnvPage::removeApplication()
{
    // Deleting a QTreeWidgetItem also removes it from its tree. With no selection, nothing
    // happens.
    if (QTreeWidgetItem* row = widgets::selectedRow(m_applications))
        delete row;
}

// Checks run in this order: empty name, empty list, widths, then storing. The first failure warns
// and stops, leaving every field as typed. The name is not trimmed, so " " passes. The description
// may be empty.
void CNewEnvPage::addEnvironment()
{
    const std::string name = widgets::toUtf8(m_name->text());
    const std::string description = widgets::plainText(m_description);
    if (name.empty()) {
        platform::MessageBox::warning(
            this, QStringLiteral("You must select a name for this environment item."));
        return;
    }
    if (m_applications->topLevelItemCount() == 0) {
        platform::MessageBox::warning(
            this,
            QStringLiteral("You must select at least one application to create an environment."));
        return;
    }
    std::vector<Application> applications;
    for (int i = 0; i < m_applications->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_applications->topLevelItem(i);
        // Each row becomes an Application from its Name, CmdLine and Path columns. The Filename
        // column is only for display and is not stored.
        applications.push_back({widgets::toUtf8(row->text(NameColumn)),
                                widgets::toUtf8(row->text(CommandLineColumn)),
                                widgets::toUtf8(row->text(PathColumn))});
    }
    // Widths are checked before add, so an over-long entry is reported as a warning and nothing
    // reaches the store.
    if (const base::Status fits = EnvironmentStore::checkWidths(name, description, applications);
        !fits) {
        platform::MessageBox::warning(this, widgets::fromUtf8(fits.message()));
        return;
    }
    const base::Result<std::int64_t> added = m_store.add(name, description, applications);
    if (!added) {
        // A storage failure is shown as critical with the store's message, and the fields are kept
        // so the user can try again.
        platform::MessageBox::critical(this, QStringLiteral("The environment was not stored: %1")
                                                 .arg(widgets::fromUtf8(added.status().message())));
        return;
    }
    // The fields are cleared only after a successful add.
    m_name->clear();
    m_description->clear();
    m_applications->clear();
    // Ready for the next environment.
    m_name->setFocus();
}

} // namespace environments

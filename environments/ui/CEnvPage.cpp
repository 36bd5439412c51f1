// SPDX-License-Identifier: MIT
#include "environments/ui/CEnvPage.h"

#include "environments/EnvironmentStore.h"
#include "environments/Launch.h"
#include "environments/ui/Icons.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "widgets/PageWidgets.h"
#include "widgets/RowIdItem.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace environments {
CEnvPage::CEnvPage(EnvironmentStore& store, platform::Launcher& launcher, QWidget* parent)
    : widgets::PropertyPage(parent), m_store(store), m_launcher(launcher)
{
    setObjectName(QStringLiteral("Environments"));
    m_list = widgets::reportList(
        this, {QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("ID")},
        QStringLiteral("environments"));
    widgets::hideColumn(m_list, IdColumn);
    widgets::shareColumnWidths(m_list, {1, 3});
    m_remove =
        widgets::iconButton(this, environmentIcon("delete"), QStringLiteral("Delete environment"),
                            QStringLiteral("removeButton"));
    m_removeAll = widgets::iconButton(this, environmentIcon("remove-all"),
                                      QStringLiteral("Remove all environments"),
                                      QStringLiteral("removeAllButton"));
    connect(m_remove, &QPushButton::clicked, this, &CEnvPage::removeSelected);
    connect(m_removeAll, &QPushButton::clicked, this, &CEnvPage::removeAll);
    widgets::onRowChosen(m_list, [this] { launchSelected(); });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_remove);
    buttons->addWidget(m_removeAll);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

void CEnvPage::onSetActive()
{
    refill();
    m_list->setFocus();
}

QWidget* CEnvPage::firstFocus() const
{
    return m_list;
}

void CEnvPage::onCancel()
{
    if (m_restoreForeground)
        m_restoreForeground();
}

void CEnvPage::refill()
{
    m_list->clear();
    const base::Result<std::vector<Environment>> environments = m_store.list();
    if (widgets::reportFailure(this, environments.status()))
        return;
    for (const Environment& environment : environments.value()) {
        auto* row = new widgets::ReportRow({widgets::fromUtf8(environment.name),
                                            widgets::fromUtf8(environment.description), QString()});
        widgets::setRowId(row, IdColumn, environment.id);
        m_list->addTopLevelItem(row);
    }
}

void CEnvPage::removeSelected()
{
    const QTreeWidgetItem* row = widgets::selectedRow(m_list);
    if (!row)
        return;
    if (widgets::reportFailure(this, m_store.remove(widgets::rowIdOf(row, IdColumn))))
        return;
    refill();
}

void CEnvPage::removeAll()
{
    if (!platform::MessageBox::question(
            this, QStringLiteral("Are you sure you want to remove all environment items?")))
        return;
    if (widgets::reportFailure(this, m_store.removeAll()))
        return;
    refill();
}

void CEnvPage::launchSelected()
{
    const QTreeWidgetItem* row = widgets::selectedRow(m_list);
    if (!row)
        return;
    const base::RowId id = widgets::rowIdOf(row, IdColumn);
    const base::Result<std::vector<Application>> found = m_store.applicationsOf(id);
    if (widgets::reportFailure(this, found.status()))
        return;
    const std::vector<Application>& applications = found.value();
    qCInfo(lcApp) << "launching environment" << base::describe(id).c_str() << "with"
                  << applications.size() << "applications";
    std::size_t failures = 0;
    launchApplications(
        m_launcher, applications,
        [this, &failures](const Application& failed, const platform::LaunchOutcome& why) {
            ++failures;
            platform::MessageBox::warning(
                this, widgets::fromUtf8(launchFailureMessage(failed.path, why.reason)));
        });
    // When nothing could be started the user stays on the list to fix or choose again; once
    // anything started, the sheet has done its work.
    const bool noneStarted = failures > 0 && failures == applications.size();
    if (!noneStarted && sheet())
        sheet()->done(0);
}

} // namespace environments

// SPDX-License-Identifier: MIT
#include "environments/ui/CEnvPage.h"

#include "environments/EnvironmentStore.h"
#include "environments/Launch.h"
#include "environments/ui/Icons.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "widgets/PageWidgets.h"

#include <QPushButton>
#include <QTreeView>

namespace environments {

CEnvPage::CEnvPage(EnvironmentStore& store, platform::Launcher& launcher, QWidget* parent)
    : widgets::ListPage(
          QStringLiteral("Environments"),
          {QStringLiteral("Name"), QStringLiteral("Description"), QStringLiteral("ID")},
          QStringLiteral("environments"), parent),
      m_store(store), m_launcher(launcher)
{
    // fill leaves the ID cell empty and passes each environment's id with its row. The column is
    // hidden from view.
    model().setIdColumn(IdColumn);
    widgets::hideColumn(list(), IdColumn);
    widgets::shareColumnWidths(list(), {1, 3});
    m_remove =
        widgets::iconButton(this, environmentIcon("delete"), QStringLiteral("Delete environment"),
                            QStringLiteral("removeButton"));
    m_removeAll = widgets::iconButton(this, environmentIcon("remove-all"),
                                      QStringLiteral("Remove all environments"),
                                      QStringLiteral("removeAllButton"));
    // Single removal and removal of all both go to the store by row id; the remove-all path is
    // given the confirmation question.
    removesById(
        m_remove, m_removeAll, [this](const base::RowId& id) { return m_store.remove(id); },
        QStringLiteral("Are you sure you want to remove all environment items?"),
        [this] { return m_store.removeAll(); });
    // Choosing a row, as with a double-click, launches that environment.
    widgets::onRowChosen(list(), [this] { launchSelected(); });
    placeButtons({m_remove, m_removeAll}, Buttons::Beside);
}

// Reads every environment from the store. A failed read returns its status with rows untouched;
// otherwise one row per environment is appended, in the store's order.
base::Status CEnvPage::fill(std::vector<Row>& rows)
{
    const base::Result<std::vector<Environment>> environments = m_store.list();
    if (!environments)
        return environments.status();
    for (const Environment& environment : environments.value()) {
        rows.push_back({{widgets::fromUtf8(environment.name),
                         widgets::fromUtf8(environment.description), QString()},
                        environment.id});
    }
    return base::Status::ok();
}

void CEnvPage::launchSelected()
{
    // With no selection, nothing happens.
    const Row* row = selectedRow();
    if (!row)
        return;
    const base::RowId id = row->id;
    const base::Result<std::vector<Application>> found = m_store.applicationsOf(id);
    // A failed read of the environment's applications is reported and nothing is launched.
    if (reportFailure(found.status()))
        return;
    const std::vector<Application>& applications = found.value();
    qCInfo(lcApp) << "launching environment" << base::describe(id).c_str() << "with"
                  << applications.size() << "applications";
    std::size_t failures = 0;
    launchApplications(
        m_launcher, applications,
        [this, &failures](const Application& failed, const platform::LaunchOutcome& why) {
            // Every application that fails to start is counted and gets its own warning; the
            // others still launch.
            ++failures;
            platform::MessageBox::warning(
                this, widgets::fromUtf8(launchFailureMessage(failed.path, why.reason)));
        });
    // When nothing could be started the user stays on the list to fix or choose again; once
    // anything started, the sheet has done its work.
    const bool noneStarted = failures > 0 && failures == applications.size();
    // sheet() can be null, for example when the page is not inside a sheet.
    if (!noneStarted && sheet())
        sheet()->done(0);
}

} // namespace environments

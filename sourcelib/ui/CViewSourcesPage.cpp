// SPDX-License-Identifier: MIT
#include "sourcelib/ui/CViewSourcesPage.h"

#include "app/ui/PageWidgets.h"
#include "app/ui/RowIdItem.h"
#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "sourcelib/SourceLibStore.h"
#include "sourcelib/SourceOpener.h"
#include "sourcelib/ui/Icons.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sourcelib {

CViewSourcesPage::CViewSourcesPage(SourceLibStore& store, platform::Launcher& launcher,
                                   EditorPath editorPath, QWidget* parent)
    : app::PropertyPage(parent), m_store(store), m_launcher(launcher),
      m_editorPath(std::move(editorPath))
{
    setObjectName(QStringLiteral("Available sources"));
    m_list = app::reportList(this,
                             {QStringLiteral("Language"), QStringLiteral("Category"),
                              QStringLiteral("Filename"), QStringLiteral("Description"),
                              QStringLiteral("ID"), QStringLiteral("Path")},
                             QStringLiteral("sources"));
    app::hideColumn(m_list, IdColumn);
    app::hideColumn(m_list, PathColumn);
    app::shareColumnWidths(m_list);
    m_open = app::iconButton(this, sourceLibIcon("open"), QStringLiteral("Open source file"),
                             QStringLiteral("openButton"));
    m_explore = app::iconButton(this, sourceLibIcon("explore"), QStringLiteral("Explore"),
                                QStringLiteral("exploreButton"));
    m_delete = app::iconButton(this, sourceLibIcon("delete"),
                               QStringLiteral("Remove source file from library"),
                               QStringLiteral("deleteButton"));
    m_removeAll =
        app::iconButton(this, sourceLibIcon("remove-all"), QStringLiteral("Remove all items"),
                        QStringLiteral("removeAllButton"));
    connect(m_open, &QPushButton::clicked, this, &CViewSourcesPage::openSelected);
    connect(m_explore, &QPushButton::clicked, this, &CViewSourcesPage::exploreSelected);
    connect(m_delete, &QPushButton::clicked, this, &CViewSourcesPage::deleteSelected);
    connect(m_removeAll, &QPushButton::clicked, this, &CViewSourcesPage::removeAll);
    // A file that could not be opened leaves the sheet open on the list.
    const auto openAndClose = [this] {
        if (openSelected() && sheet())
            sheet()->done(0);
    };
    app::onRowChosen(m_list, openAndClose);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_open, m_explore, m_delete, m_removeAll})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

void CViewSourcesPage::onSetActive()
{
    refill();
    m_list->setFocus();
    if (window()->isVisible()) {
        window()->raise();
        window()->activateWindow();
    }
}

QWidget* CViewSourcesPage::firstFocus() const
{
    return m_list;
}

void CViewSourcesPage::onCancel()
{
    if (m_restoreForeground)
        m_restoreForeground();
}

void CViewSourcesPage::refill()
{
    m_list->clear();
    app::Status status = app::Status::ok();
    const std::vector<SourceEntry> entries = m_store.list(status);
    if (app::reportFailure(this, status))
        return;
    for (const SourceEntry& entry : entries) {
        auto* row =
            new app::ReportRow({app::fromUtf8(entry.language), app::fromUtf8(entry.category),
                                app::fromUtf8(entry.fileName), app::fromUtf8(entry.description),
                                QString(), app::fromUtf8(entry.path)});
        app::setRowId(row, IdColumn, entry.id);
        m_list->addTopLevelItem(row);
    }
}

void CViewSourcesPage::reportFailure(const std::string& path, const std::string& reason)
{
    platform::MessageBox::warning(
        this,
        QStringLiteral("Cannot open %1: %2.").arg(app::fromUtf8(path), app::fromUtf8(reason)));
}

bool CViewSourcesPage::openSelected()
{
    const QTreeWidgetItem* row = app::selectedRow(m_list);
    if (!row)
        return false;
    app::Status status = app::Status::ok();
    const std::optional<SourceEntry> entry = m_store.find(app::rowIdOf(row, IdColumn), status);
    if (app::reportFailure(this, status))
        return false;
    if (!entry) {
        refill();
        return false;
    }
    const platform::LaunchOutcome outcome = openSource(m_launcher, *entry, m_editorPath());
    if (!outcome.started)
        reportFailure(entry->path, outcome.reason);
    return outcome.started;
}

void CViewSourcesPage::exploreSelected()
{
    const QTreeWidgetItem* row = app::selectedRow(m_list);
    if (!row)
        return;
    const std::string path = app::toUtf8(row->text(PathColumn));
    const platform::LaunchOutcome outcome = exploreFolderOf(m_launcher, path);
    if (!outcome.started)
        reportFailure(folderToExplore(path), outcome.reason);
}

void CViewSourcesPage::deleteSelected()
{
    const QTreeWidgetItem* row = app::selectedRow(m_list);
    if (!row)
        return;
    if (app::reportFailure(this, m_store.remove(app::rowIdOf(row, IdColumn))))
        return;
    refill();
}

void CViewSourcesPage::removeAll()
{
    if (!platform::MessageBox::question(
            this, QStringLiteral("Are you sure you want to remove all source files?")))
        return;
    if (app::reportFailure(this, m_store.removeAll()))
        return;
    refill();
}

} // namespace sourcelib

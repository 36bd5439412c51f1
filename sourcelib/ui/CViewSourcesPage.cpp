// SPDX-License-Identifier: MIT
#include "sourcelib/ui/CViewSourcesPage.h"

#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "sourcelib/SourceLibStore.h"
#include "sourcelib/SourceOpener.h"
#include "sourcelib/ui/Icons.h"
#include "widgets/PageWidgets.h"
#include "widgets/RowIdItem.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sourcelib {

CViewSourcesPage::CViewSourcesPage(SourceLibStore& store, platform::Launcher& launcher,
                                   EditorPath editorPath, QWidget* parent)
    : widgets::PropertyPage(parent), m_store(store), m_launcher(launcher),
      m_editorPath(std::move(editorPath))
{
    setObjectName(QStringLiteral("Available sources"));
    m_list = widgets::reportList(this,
                                 {QStringLiteral("Language"), QStringLiteral("Category"),
                                  QStringLiteral("Filename"), QStringLiteral("Description"),
                                  QStringLiteral("ID"), QStringLiteral("Path")},
                                 QStringLiteral("sources"));
    widgets::hideColumn(m_list, IdColumn);
    widgets::hideColumn(m_list, PathColumn);
    widgets::shareColumnWidths(m_list);
    m_open = widgets::iconButton(this, sourceLibIcon("open"), QStringLiteral("Open source file"),
                                 QStringLiteral("openButton"));
    m_explore = widgets::iconButton(this, sourceLibIcon("explore"), QStringLiteral("Explore"),
                                    QStringLiteral("exploreButton"));
    m_delete = widgets::iconButton(this, sourceLibIcon("delete"),
                                   QStringLiteral("Remove source file from library"),
                                   QStringLiteral("deleteButton"));
    m_removeAll =
        widgets::iconButton(this, sourceLibIcon("remove-all"), QStringLiteral("Remove all items"),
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
    widgets::onRowChosen(m_list, openAndClose);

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
    const base::Result<std::vector<SourceEntry>> entries = m_store.list();
    if (widgets::reportFailure(this, entries.status()))
        return;
    for (const SourceEntry& entry : entries.value()) {
        auto* row = new widgets::ReportRow(
            {widgets::fromUtf8(entry.language), widgets::fromUtf8(entry.category),
             widgets::fromUtf8(entry.fileName), widgets::fromUtf8(entry.description), QString(),
             widgets::fromUtf8(entry.path)});
        widgets::setRowId(row, IdColumn, entry.id);
        m_list->addTopLevelItem(row);
    }
}

void CViewSourcesPage::reportFailure(const std::string& path, const std::string& reason)
{
    platform::MessageBox::warning(this,
                                  QStringLiteral("Cannot open %1: %2.")
                                      .arg(widgets::fromUtf8(path), widgets::fromUtf8(reason)));
}

bool CViewSourcesPage::openSelected()
{
    const QTreeWidgetItem* row = widgets::selectedRow(m_list);
    if (!row)
        return false;
    const base::Result<std::optional<SourceEntry>> found =
        m_store.find(widgets::rowIdOf(row, IdColumn));
    if (widgets::reportFailure(this, found.status()))
        return false;
    const std::optional<SourceEntry>& entry = found.value();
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
    const QTreeWidgetItem* row = widgets::selectedRow(m_list);
    if (!row)
        return;
    const std::string path = widgets::toUtf8(row->text(PathColumn));
    const platform::LaunchOutcome outcome = exploreFolderOf(m_launcher, path);
    if (!outcome.started)
        reportFailure(folderToExplore(path), outcome.reason);
}

void CViewSourcesPage::deleteSelected()
{
    const QTreeWidgetItem* row = widgets::selectedRow(m_list);
    if (!row)
        return;
    if (widgets::reportFailure(this, m_store.remove(widgets::rowIdOf(row, IdColumn))))
        return;
    refill();
}

void CViewSourcesPage::removeAll()
{
    if (!platform::MessageBox::question(
            this, QStringLiteral("Are you sure you want to remove all source files?")))
        return;
    if (widgets::reportFailure(this, m_store.removeAll()))
        return;
    refill();
}

} // namespace sourcelib

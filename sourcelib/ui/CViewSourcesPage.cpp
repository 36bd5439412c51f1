// SPDX-License-Identifier: MIT
#include "sourcelib/ui/CViewSourcesPage.h"

#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "sourcelib/SourceLibStore.h"
#include "sourcelib/SourceOpener.h"
#include "sourcelib/ui/Icons.h"
#include "widgets/PageWidgets.h"

#include <QPushButton>
#include <QTreeView>

namespace sourcelib {

// The column titles follow the order of the Column enum, and fill pushes cells in that same order.
CViewSourcesPage::CViewSourcesPage(SourceLibStore& store, platform::Launcher& launcher,
                                   EditorPath editorPath, QWidget* parent)
    : widgets::ListPage(QStringLiteral("Available sources"),
                        {QStringLiteral("Language"), QStringLiteral("Category"),
                         QStringLiteral("Filename"), QStringLiteral("Description"),
                         QStringLiteral("ID"), QStringLiteral("Path")},
                        QStringLiteral("sources"), parent),
      m_store(store), m_launcher(launcher), m_editorPath(std::move(editorPath))
{
    // The ID column is hidden and left empty; the id travels in Row.id. The path column is hidden
    // but read by exploreSelected.
    model().setIdColumn(IdColumn);
    widgets::hideColumn(list(), IdColumn);
    widgets::hideColumn(list(), PathColumn);
    widgets::shareColumnWidths(list());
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
    // Wires the delete and remove-all buttons to the store. Remove-all passes its confirmation
    // text along.
    removesById(
        m_delete, m_removeAll, [this](const base::RowId& id) { return m_store.remove(id); },
        QStringLiteral("Are you sure you want to remove all source files?"),
        [this] { return m_store.removeAll(); });
    // A file that could not be opened leaves the sheet open on the list.
    const auto openAndClose = [this] {
        // The sheet closes only when the file was handed to its editor and the page sits in a
        // sheet.
        if (openSelected() && sheet())
            sheet()->done(0);
    };
    widgets::onRowChosen(list(), openAndClose);
    placeButtons({m_open, m_explore, m_delete, m_removeAll}, Buttons::Beside);
}

base::Status CViewSourcesPage::fill(std::vector<Row>& rows)
{
    const base::Result<std::vector<SourceEntry>> entries = m_store.list();
    if (!entries)
        return entries.status();
    for (const SourceEntry& entry : entries.value()) {
        // The ID cell stays empty. The id is stored beside the cells as a RowId, so a text id
        // keeps its kind.
        rows.push_back({{widgets::fromUtf8(entry.language), widgets::fromUtf8(entry.category),
                         widgets::fromUtf8(entry.fileName), widgets::fromUtf8(entry.description),
                         QString(), widgets::fromUtf8(entry.path)},
                        entry.id});
    }
    return base::Status::ok();
}

void CViewSourcesPage::reportNotStarted(const std::string& path, const std::string& reason)
{
    platform::MessageBox::warning(this,
                                  QStringLiteral("Cannot open %1: %2.")
                                      .arg(widgets::fromUtf8(path), widgets::fromUtf8(reason)));
}

bool CViewSourcesPage::openSelected()
{
    // With no selection there is nothing to open, so the result is false.
    const Row* row = selectedRow();
    if (!row)
        return false;
    // The entry is read again by id instead of from the cells, so the open-with code and path are
    // current.
    const base::Result<std::optional<SourceEntry>> found = m_store.find(row->id);
    if (reportFailure(found.status()))
        return false;
    const std::optional<SourceEntry>& entry = found.value();
    // The row is gone from the store, so the list is refilled and nothing is opened.
    if (!entry) {
        refill();
        return false;
    }
    // The editor path is read at this moment, so a changed preference applies at once.
    const platform::LaunchOutcome outcome = openSource(m_launcher, *entry, m_editorPath());
    if (!outcome.started)
        reportNotStarted(entry->path, outcome.reason);
    return outcome.started;
}

void CViewSourcesPage::exploreSelected()
{
    const Row* row = selectedRow();
    if (!row)
        return;
    // Explore uses the path cell as listed; it does not look in the store.
    const std::string path = widgets::toUtf8(row->cells[PathColumn]);
    const platform::LaunchOutcome outcome = exploreFolderOf(m_launcher, path);
    if (!outcome.started)
        reportNotStarted(folderToExplore(path), outcome.reason);
}

} // namespace sourcelib

// SPDX-License-Identifier: MIT
#include "shortcuts/ui/CAvailableShortcutsPage.h"

#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "shortcuts/ShortcutItem.h"
#include "shortcuts/ShortcutTable.h"
#include "widgets/PageWidgets.h"

#include <QIcon>
#include <QPushButton>
#include <QTreeView>

namespace shortcuts {
namespace {

// Builds the resource path from the name; for example "remove-all" gives
// ":/shortcuts/icons/remove-all.svg".
QIcon shortcutIcon(const char* name)
{
    return QIcon(QStringLiteral(":/shortcuts/icons/%1.svg").arg(QLatin1String(name)));
}

} // namespace

CAvailableShortcutsPage::CAvailableShortcutsPage(ShortcutTable& table, QWidget* parent)
    : widgets::ListPage(
          QStringLiteral("Available shortcuts"),
          {QStringLiteral("Shortcut"), QStringLiteral("Description"), QStringLiteral("Text")},
          QStringLiteral("shortcutList"), parent),
      m_table(table)
{
    widgets::shareColumnWidths(list(), {1, 2, 3});
    m_remove =
        widgets::iconButton(this, shortcutIcon("delete-shortcut"),
                            QStringLiteral("Delete shortcut"), QStringLiteral("removeButton"));
    m_removeAll = widgets::iconButton(this, shortcutIcon("remove-all"),
                                      QStringLiteral("Remove all shortcuts"),
                                      QStringLiteral("removeAllButton"));
    m_insert = widgets::iconButton(this, shortcutIcon("insert-text"),
                                   QStringLiteral("Insert text to clipboard"),
                                   QStringLiteral("insertButton"));
    connect(m_remove, &QPushButton::clicked, this, &CAvailableShortcutsPage::OnRemove);
    connect(m_removeAll, &QPushButton::clicked, this, &CAvailableShortcutsPage::OnRemoveAll);
    connect(m_insert, &QPushButton::clicked, this, &CAvailableShortcutsPage::OnInsertText);
    // Choosing a row does the same as the insert button.
    widgets::onRowChosen(list(), [this] { OnInsertText(); });
    widgets::onHeaderClick(list(), [this](int column) { OnColumnClick(column); });
    placeButtons({m_remove, m_removeAll, m_insert}, Buttons::Below);
}

// The enumeration is drained until it gives null. Because the next call then starts a new
// enumeration, every fill lists the whole table from its start.
base::Status CAvailableShortcutsPage::fill(std::vector<Row>& rows)
{
    // Each row's data is its place in the list (the model's record number).
    while (const ShortcutItem* item = m_table.GetNextShortcut()) {
        // The second member is left empty.
        rows.push_back({{widgets::fromUtf8(item->shortcut), widgets::fromUtf8(item->description),
                         widgets::fromUtf8(item->text)},
                        {}});
    }
    return base::Status::ok();
}

void CAvailableShortcutsPage::OnColumnClick(int column)
{
    model().sort(column);
}

void CAvailableShortcutsPage::OnRemove()
{
    // Removes by the abbreviation shown in the row's Shortcut column.
    removeSelected([this](const Row& row) {
        return m_table.RemoveShortcut(widgets::toUtf8(row.cells[ShortcutColumn]));
    });
}

void CAvailableShortcutsPage::OnRemoveAll()
{
    // Asks the question before removing anything.
    removeAll(QStringLiteral("Are you sure you want to delete all shortcuts?"),
              [this] { return m_table.RemoveAllShortcuts(); });
}

void CAvailableShortcutsPage::OnInsertText()
{
    // Without a selected row, there is nothing to put on the clipboard.
    const Row* selected = selectedRow();
    if (!selected)
        return;
    platform::Clipboard* clipboard = platform::Clipboard::instance();
    // When there is no clipboard or setting the text fails, the sheet stays open and only the
    // warning is shown.
    if (!clipboard || !clipboard->setText(widgets::toUtf8(selected->cells[TextColumn]))) {
        platform::MessageBox::warning(
            this, QStringLiteral("The text could not be put on the clipboard."));
        return;
    }
    // The sheet closes only once the clipboard holds the text.
    if (widgets::PropertySheet* owner = sheet())
        owner->done(0);
    // The user pastes next, where the hot key was pressed.
    restoreForeground();
}

} // namespace shortcuts

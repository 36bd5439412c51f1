// SPDX-License-Identifier: MIT
#include "shortcuts/ui/CAvailableShortcutsPage.h"

#include "platform/Clipboard.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "shortcuts/ShortcutItem.h"
#include "shortcuts/ShortcutTable.h"
#include "widgets/PageWidgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace shortcuts {
namespace {

QPushButton* iconButton(QWidget* parent, const char* name, const char* icon, const char* tip)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(QIcon(QStringLiteral(":/shortcuts/icons/%1.svg").arg(QLatin1String(icon))));
    button->setIconSize(QSize(32, 32));
    button->setToolTip(QLatin1String(tip));
    return button;
}

} // namespace

CAvailableShortcutsPage::CAvailableShortcutsPage(ShortcutTable& table, QWidget* parent)
    : widgets::PropertyPage(parent), m_table(table)
{
    setObjectName(QStringLiteral("Available shortcuts"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("shortcutList"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setUniformRowHeights(true);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setStretchLastSection(false);
    m_list->setColumnCount(3);
    widgets::shareColumnWidths(m_list, {1, 2, 3});
    connect(m_list->header(), &QHeaderView::sectionClicked, this,
            &CAvailableShortcutsPage::OnColumnClick);

    m_remove = iconButton(this, "removeButton", "delete-shortcut", "Delete shortcut");
    m_removeAll = iconButton(this, "removeAllButton", "remove-all", "Remove all shortcuts");
    m_insert = iconButton(this, "insertButton", "insert-text", "Insert text to clipboard");
    connect(m_remove, &QPushButton::clicked, this, &CAvailableShortcutsPage::OnRemove);
    connect(m_removeAll, &QPushButton::clicked, this, &CAvailableShortcutsPage::OnRemoveAll);
    connect(m_insert, &QPushButton::clicked, this, &CAvailableShortcutsPage::OnInsertText);
    widgets::onRowChosen(m_list, [this] { OnInsertText(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_remove);
    buttons->addWidget(m_removeAll);
    buttons->addWidget(m_insert);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

void CAvailableShortcutsPage::fill()
{
    m_list->clear();
    m_list->setColumnCount(3);
    m_list->setHeaderLabels(
        {QStringLiteral("Shortcut"), QStringLiteral("Description"), QStringLiteral("Text")});

    int row = 0;
    while (const ShortcutItem* item = m_table.GetNextShortcut()) {
        auto* entry = new QTreeWidgetItem(m_list);
        entry->setText(ShortcutColumn, QString::fromStdString(item->shortcut));
        entry->setText(DescriptionColumn, QString::fromStdString(item->description));
        entry->setText(TextColumn, QString::fromStdString(item->text));
        entry->setData(ShortcutColumn, Qt::UserRole, row++);
    }
}

void CAvailableShortcutsPage::restoreForeground()
{
    if (m_restoreForeground)
        m_restoreForeground();
}

void CAvailableShortcutsPage::onCancel()
{
    restoreForeground();
}

QWidget* CAvailableShortcutsPage::firstFocus() const
{
    return m_list;
}

void CAvailableShortcutsPage::onSetActive()
{
    fill();
    if (QWidget* window = this->window()) {
        window->raise();
        window->activateWindow();
    }
}

void CAvailableShortcutsPage::OnColumnClick(int column)
{
    // Always ascending, by the bytes of the text, as strcmp orders them.
    std::vector<QTreeWidgetItem*> rows;
    while (m_list->topLevelItemCount() > 0)
        rows.push_back(m_list->takeTopLevelItem(0));
    std::stable_sort(rows.begin(), rows.end(), [column](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return a->text(column).toStdString() < b->text(column).toStdString();
    });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i]->setData(ShortcutColumn, Qt::UserRole, static_cast<int>(i));
        m_list->addTopLevelItem(rows[i]);
    }
}

void CAvailableShortcutsPage::OnRemove()
{
    QTreeWidgetItem* selected = m_list->currentItem();
    if (!selected || !selected->isSelected())
        return;
    const base::Status removed =
        m_table.RemoveShortcut(selected->text(ShortcutColumn).toStdString());
    if (!removed) {
        platform::MessageBox::warning(this, QString::fromStdString(removed.message()));
        return;
    }
    fill();
}

void CAvailableShortcutsPage::OnRemoveAll()
{
    if (!platform::MessageBox::question(
            this, QStringLiteral("Are you sure you want to delete all shortcuts?")))
        return;
    if (const base::Status removed = m_table.RemoveAllShortcuts(); !removed)
        platform::MessageBox::warning(this, QString::fromStdString(removed.message()));
    fill();
}

void CAvailableShortcutsPage::OnInsertText()
{
    QTreeWidgetItem* selected = m_list->currentItem();
    if (!selected || !selected->isSelected())
        return;
    platform::Clipboard* clipboard = platform::Clipboard::instance();
    if (!clipboard || !clipboard->setText(selected->text(TextColumn).toStdString())) {
        platform::MessageBox::warning(
            this, QStringLiteral("The text could not be put on the clipboard."));
        return;
    }
    if (widgets::PropertySheet* owner = sheet())
        owner->done(0);
    // The user pastes next, where the hot key was pressed.
    restoreForeground();
}

} // namespace shortcuts

// SPDX-License-Identifier: MIT
#include "clipboard/ui/CClipboardManagerPage.h"

#include "clipboard/CClipboard.h"
#include "clipboard/Preview.h"
#include "clipboard/ui/CClipboardPropSheet.h"
#include "clipboard/ui/ClipboardReports.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace clipboard::ui {
namespace {

QPushButton* iconButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                        const char* tip)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(QString::fromUtf8(tip));
    button->setAccessibleName(QString::fromUtf8(tip));
    button->setAutoDefault(false);
    return button;
}

QString shownText(std::string_view text)
{
    return QString::fromStdString(
        previewOf(text, static_cast<std::size_t>(CClipboardManagerPage::kPreviewCharacters)));
}

} // namespace

CClipboardManagerPage::CClipboardManagerPage(CClipboard& history, QWidget* parent)
    : widgets::PropertyPage(parent), m_history(history)
{
    setObjectName(QStringLiteral("Clipboard manager"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("history"));
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setHeaderLabels({QStringLiteral("Text"), QStringLiteral("ID")});
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(TextColumn, QHeaderView::Stretch);
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setSortIndicatorShown(false);
    m_list->setColumnHidden(IdColumn, true);
    connect(m_list->header(), &QHeaderView::sectionClicked, this,
            &CClipboardManagerPage::sortByColumn);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { InsertText(); });

    m_delete = iconButton(this, "deleteButton", QStyle::SP_TrashIcon, "Delete clipboard item");
    m_removeAll = iconButton(this, "removeAllButton", QStyle::SP_DialogResetButton,
                             "Remove all clipboard items");
    m_insert = iconButton(this, "insertButton", QStyle::SP_DialogApplyButton, "Insert text");
    m_load = iconButton(this, "loadButton", QStyle::SP_DialogOpenButton, "Load clipboard");
    m_save = iconButton(this, "saveButton", QStyle::SP_DialogSaveButton, "Save clipboard");
    connect(m_delete, &QPushButton::clicked, this, &CClipboardManagerPage::OnDelete);
    connect(m_removeAll, &QPushButton::clicked, this, &CClipboardManagerPage::OnRemoveAll);
    connect(m_insert, &QPushButton::clicked, this, &CClipboardManagerPage::InsertText);
    connect(m_load, &QPushButton::clicked, this, &CClipboardManagerPage::OnLoad);
    connect(m_save, &QPushButton::clicked, this, &CClipboardManagerPage::OnSave);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_insert, m_delete, m_removeAll, m_load, m_save})
        buttons->addWidget(button);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
}

void CClipboardManagerPage::onSetActive()
{
    // Enter anywhere on the page pastes the selected item. Set here, inside the sheet, so
    // that the sheet knows its default button.
    m_insert->setDefault(true);
    fill();
    if (window()->isVisible()) {
        window()->raise();
        window()->activateWindow();
    }
    m_list->setFocus();
}

void CClipboardManagerPage::fill()
{
    m_list->clear();
    // Filled by the count, not up to GetNext's end marker, so that an item whose text is
    // that marker is listed like any other. A row holds a short preview only: the history
    // keeps the one copy of each text, however large.
    const int count = m_history.GetCount();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const std::string_view text = m_history.TextView(i).value_or(std::string_view());
        rows.append(new QTreeWidgetItem({shownText(text), QString::number(i)}));
    }
    m_list->addTopLevelItems(rows);
    // The newest item starts selected, so that the arrow keys move from a visible choice
    // and Enter pastes what is shown as selected.
    if (!rows.isEmpty()) {
        m_list->setCurrentItem(rows.back());
        m_list->scrollToItem(rows.back());
    }
}

int CClipboardManagerPage::selectedIndex() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return -1;
    bool ok = false;
    const int index = selected.front()->text(IdColumn).toInt(&ok);
    return ok ? index : -1;
}

void CClipboardManagerPage::sortByColumn(int column)
{
    // Ascending by the bytes of the column's text, on every click: the items' whole texts,
    // read from the history in place, or the "ID" texts, which keep the history indexes, so
    // a sorted row still names its item.
    QTreeWidgetItem* current = m_list->currentItem();
    QList<QTreeWidgetItem*> rows;
    while (m_list->topLevelItemCount() > 0)
        rows.append(m_list->takeTopLevelItem(0));
    auto textOf = [this](QTreeWidgetItem* row) {
        return m_history.TextView(row->text(IdColumn).toInt()).value_or(std::string_view());
    };
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        if (column == TextColumn)
            return textOf(a) < textOf(b);
        return a->text(column).toUtf8() < b->text(column).toUtf8();
    });
    m_list->addTopLevelItems(rows);
    if (current)
        m_list->setCurrentItem(current);
}

void CClipboardManagerPage::InsertText()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    std::optional<std::string> text = m_history.GetText(index);
    if (!text)
        return;
    const Promotion promotion = m_history.Use(index);
    switch (promotion.outcome) {
    case Promotion::Outcome::Promoted:
        qCInfo(lcClipboard) << "promoted a clipboard item to the shortcut"
                            << QString::fromStdString(promotion.abbreviation);
        break;
    case Promotion::Outcome::Failed:
        qCWarning(lcClipboard) << "a clipboard item could not become a shortcut:"
                               << QString::fromStdString(promotion.message);
        break;
    default:
        break;
    }
    if (auto* clipboardSheet = qobject_cast<CClipboardPropSheet*>(sheet()))
        clipboardSheet->choose(std::move(*text));
}

void CClipboardManagerPage::OnDelete()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    m_history.Delete(index);
    fill();
}

void CClipboardManagerPage::OnRemoveAll()
{
    if (!platform::MessageBox::question(
            this,
            QStringLiteral("Are you sure you want to remove all records from the clipboard?")))
        return;
    m_history.DeleteAll();
    fill();
}

void CClipboardManagerPage::OnLoad()
{
    reportLoad(this, m_history.Load());
    fill();
}

void CClipboardManagerPage::OnSave()
{
    reportSave(this, m_history.Save());
    fill();
}

} // namespace clipboard::ui

// SPDX-License-Identifier: MIT
#include "widgets/ListPage.h"

#include "platform/MessageBox.h"
#include "widgets/PageWidgets.h"

#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

namespace widgets {

ListPage::ListPage(const QString& pageName, const QStringList& columns, const QString& listName,
                   QWidget* parent)
    : PropertyPage(parent)
{
    setObjectName(pageName);
    m_model = new ReportModel(columns, this);
    // reportView makes the list sortable by a header click and draws its cells through the
    // one-line delegate.
    m_list = reportView(this, m_model, listName);
    // Shows what was typed into the list; the keys go to the list, never to the field.
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("filter"));
    m_field->setAccessibleName(QStringLiteral("Filter"));
    m_field->setPlaceholderText(QStringLiteral("Type to filter"));
    m_field->setReadOnly(true);
    // Read-only and unfocusable, so keystrokes stay on the list, where ListFilter's event filter
    // turns them into the filter text.
    m_field->setFocusPolicy(Qt::NoFocus);
    // The filter takes the list as its QObject parent, so it is destroyed with the list.
    m_filter = new ListFilter(m_list, m_model, m_field);
}

void ListPage::placeButtons(const std::vector<QPushButton*>& buttons, Buttons where)
{
    const bool beside = where == Buttons::Beside;
    // Beside puts the buttons in a column right of the list, and Below puts them in a row under
    // it. The outer layout turns the other way to match. The stretch keeps the buttons at the
    // start.
    auto* column = new QBoxLayout(beside ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    for (QPushButton* button : buttons)
        column->addWidget(button);
    column->addStretch();
    auto* layout = new QBoxLayout(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    auto* filtered = new QVBoxLayout;
    filtered->addWidget(m_field);
    // The list takes all spare height; the field stays one line high above it.
    filtered->addWidget(m_list, 1);
    layout->addLayout(filtered, 1);
    layout->addLayout(column);
}

void ListPage::onSetActive()
{
    // Emptied before the refill, so refilled() finds no text and the fresh rows appear unfiltered.
    m_filter->reset();
    refill();
    m_list->setFocus();
    // Only a window already shown is brought forward and given the keyboard; a hidden one stays
    // hidden.
    if (window()->isVisible()) {
        window()->raise();
        window()->activateWindow();
    }
}

void ListPage::onCancel()
{
    restoreForeground();
}

void ListPage::restoreForeground()
{
    if (m_restoreForeground)
        m_restoreForeground();
}

QWidget* ListPage::firstFocus() const
{
    return m_list;
}

void ListPage::setForegroundRestorer(std::function<void()> restore)
{
    m_restoreForeground = std::move(restore);
}

void ListPage::refill()
{
    std::vector<Row> rows;
    // On failure the rows fill already added are dropped, so the list shows nothing rather than
    // part of the store.
    if (reportFailure(fill(rows)))
        rows.clear();
    m_model->setRows(std::move(rows));
    filled();
    // Order matters here: filled() sees the new rows first, and only then does a filter holding
    // text pick its match among them.
    m_filter->refilled();
}

const ListPage::Row* ListPage::selectedRow() const
{
    // The model holds only the rows the filter shows, so a selected row is always one of them.
    const QModelIndexList selected = m_list->selectionModel()->selectedRows();
    // With a single selection the first selected row is the only one; rowAt maps its index to the
    // record.
    return selected.isEmpty() ? nullptr : m_model->rowAt(selected.first());
}

void ListPage::removesById(QPushButton* remove, QPushButton* removeAll,
                           std::function<base::Status(const base::RowId&)> removeOne,
                           const QString& question, std::function<base::Status()> removeEvery)
{
    connect(remove, &QPushButton::clicked, this, [this, removeOne] {
        // The inner lambda refers to the outer lambda's copy of removeOne. It only runs inside
        // removeSelected, while that copy is alive.
        removeSelected([&](const Row& row) { return removeOne(row.id); });
    });
    connect(removeAll, &QPushButton::clicked, this,
            [this, question, removeEvery] { this->removeAll(question, removeEvery); });
}

void ListPage::removeSelected(const std::function<base::Status(const Row&)>& remove)
{
    const Row* row = selectedRow();
    if (!row)
        return;
    // A failed removal leaves the list as it is; only a success refills it from the store.
    if (reportFailure(remove(*row)))
        return;
    refill();
}

void ListPage::removeAll(const QString& question, const std::function<base::Status()>& removeAll)
{
    if (!platform::MessageBox::question(this, question))
        return;
    // A failed removal leaves the store as it was, and the list with it.
    if (reportFailure(removeAll()))
        return;
    refill();
}

bool ListPage::reportFailure(const base::Status& status)
{
    return widgets::reportFailure(this, status);
}

} // namespace widgets

// SPDX-License-Identifier: MIT
#include "widgets/ListFilter.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

#include <string>

namespace widgets {
namespace {

// Folded texts are searched in their UTF-8 form: a byte search finds a whole-character match
// only (UTF-8 never starts a character inside another) and runs on the C library's memchr.
std::string folded(const QString& text)
{
    return text.toCaseFolded().toStdString();
}

bool typesText(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!c.isPrint())
            return false;
    }
    return true;
}

} // namespace

ListFilter::ListFilter(QTreeWidget* list, QLineEdit* field)
    : QObject(list), m_list(list), m_field(field)
{
    list->installEventFilter(this);
    connect(list->model(), &QAbstractItemModel::rowsRemoved, this, [this] { m_orderStale = true; });
    connect(list->model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (!parent.isValid())
                    restoreHidden(first, last);
            });
}

void ListFilter::setRowText(RowText rowText)
{
    m_rowText = std::move(rowText);
}

void ListFilter::setPick(Pick pick)
{
    m_pick = pick;
}

QString ListFilter::visibleText(const QTreeWidgetItem& row) const
{
    QString text;
    for (int column = 0; column < m_list->columnCount(); ++column) {
        if (m_list->isColumnHidden(column))
            continue;
        // A line break between columns, so that a match never spans two of them.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += row.text(column);
    }
    return text;
}

void ListFilter::forgetRows()
{
    m_rows.clear();
    m_index.clear();
    m_order.clear();
    m_orderStale = true;
}

void ListFilter::takeRows()
{
    forgetRows();
    const int count = m_list->topLevelItemCount();
    m_rows.reserve(static_cast<std::size_t>(count));
    m_index.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        // Folded once per refill, so that a keystroke only searches.
        std::string text = folded(m_rowText ? m_rowText(*item) : visibleText(*item));
        m_index.emplace(item, m_rows.size());
        m_rows.push_back(Row{item, std::move(text), true});
    }
    takeOrder();
    if (!m_text.isEmpty())
        apply(Change::Other);
}

void ListFilter::reset()
{
    m_text.clear();
    m_folded.clear();
    m_field->clear();
}

void ListFilter::setText(const QString& text)
{
    if (text == m_text)
        return;
    // A longer filter starting with the old one can only hide more, so only the rows shown
    // need a look; a shorter one that the old one started with can only show more, so only
    // the hidden rows do.
    const Change change = text.startsWith(m_text)   ? Change::Narrowing
                          : m_text.startsWith(text) ? Change::Widening
                                                    : Change::Other;
    m_text = text;
    m_folded = folded(text);
    m_field->setText(text);
    apply(change);
}

void ListFilter::apply(Change change)
{
    // Walked in the list's order, so that a row's place is known without asking the model
    // for it, and only rows whose state changes are touched.
    QTreeWidgetItem* match = nullptr;
    if (m_orderStale)
        takeOrder();
    const int count = static_cast<int>(m_order.size());
    for (int n = 0; n < count; ++n) {
        const int i = m_pick == Pick::First ? n : count - 1 - n;
        Row* row = m_order[static_cast<std::size_t>(i)];
        if (!row)
            continue;
        if (change == Change::Other || (change == Change::Narrowing) == row->shown) {
            const bool shown = m_folded.empty() || row->folded.find(m_folded) != std::string::npos;
            if (shown != row->shown) {
                row->shown = shown;
                m_list->setRowHidden(i, QModelIndex(), !shown);
            }
        }
        if (row->shown && !match)
            match = row->item;
    }
    selectMatch(match);
}

void ListFilter::takeOrder()
{
    const int count = m_list->topLevelItemCount();
    m_order.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        m_order[static_cast<std::size_t>(i)] = rowOf(m_list->topLevelItem(i));
    m_orderStale = false;
}

ListFilter::Row* ListFilter::rowOf(const QTreeWidgetItem* item)
{
    const auto found = m_index.find(item);
    return found == m_index.end() ? nullptr : &m_rows[found->second];
}

void ListFilter::selectMatch(QTreeWidgetItem* match)
{
    QTreeWidgetItem* current = m_list->currentItem();
    // An empty filter keeps the row the user is on; otherwise the match is chosen anew.
    if (m_text.isEmpty() && current) {
        const Row* row = rowOf(current);
        if (!row || row->shown) {
            m_list->scrollToItem(current);
            return;
        }
    }
    if (match) {
        m_list->setCurrentItem(match);
        m_list->scrollToItem(match);
    } else {
        m_list->clearSelection();
        m_list->setCurrentItem(nullptr);
    }
}

void ListFilter::restoreHidden(int first, int last)
{
    m_orderStale = true;
    for (int i = first; i <= last; ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        const Row* row = rowOf(item);
        if (row && m_list->isRowHidden(i, QModelIndex()) == row->shown)
            m_list->setRowHidden(i, QModelIndex(), !row->shown);
    }
}

bool ListFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        if (m_text.isEmpty())
            return false;
        setText({});
        return true;
    }
    if (key->key() == Qt::Key_Backspace) {
        if (!m_text.isEmpty())
            setText(m_text.chopped(m_text.size() > 1 && m_text.back().isLowSurrogate() ? 2 : 1));
        return true;
    }
    if (typesText(*key)) {
        setText(m_text + key->text());
        return true;
    }
    return false;
}

} // namespace widgets

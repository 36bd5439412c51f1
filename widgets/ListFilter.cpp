// SPDX-License-Identifier: MIT
#include "widgets/ListFilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeView>

namespace widgets {
namespace {

// Decides whether a key press adds to the filter. A key held with Control, Alt or Meta is a
// shortcut and never types. A key whose text is empty, as for the arrows, never types either.
// Neither does one whose text holds any non-printable character, such as Tab's or Escape's. Shift
// alone still types, so Shift+a adds "A".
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

ListFilter::ListFilter(QTreeView* list, ReportModel* model, QLineEdit* field)
    : QObject(list), m_list(list), m_model(model), m_field(field)
{
    list->installEventFilter(this);
    // An empty function installs the default row text below, so a new filter searches the visible
    // columns until setRowText is called again.
    setRowText({});
}

void ListFilter::setRowText(ReportModel::SearchText rowText)
{
    if (!rowText) {
        // The visible columns, a line break between them so that a match never spans two.
        rowText = [this](const ReportModel::Row& row) {
            QString text;
            for (int column = 0; column < m_model->columnCount(); ++column) {
                if (m_list->isColumnHidden(column))
                    continue;
                if (!text.isEmpty())
                    text += QLatin1Char('\n');
                const auto at = static_cast<std::size_t>(column);
                // A row with fewer cells than the model has columns contributes an empty text for
                // each missing cell instead of reading past its end.
                text += at < row.cells.size() ? row.cells[at] : QString();
            }
            return text;
        };
    }
    m_model->setSearchText(std::move(rowText));
}

void ListFilter::setPick(Pick pick)
{
    m_pick = pick;
}

void ListFilter::refilled()
{
    // With an empty filter the refilled rows keep whatever current row the model gave them; only a
    // filter holding text moves to its match.
    if (!m_text.isEmpty())
        selectMatch();
}

void ListFilter::reset()
{
    m_text.clear();
    m_field->clear();
    m_model->setFilter({});
}

void ListFilter::setText(const QString& text)
{
    // An unchanged filter leaves the field, the model and the current row untouched.
    if (text == m_text)
        return;
    m_text = text;
    m_field->setText(text);
    m_model->setFilter(text);
    selectMatch();
}

void ListFilter::selectMatch()
{
    // An empty filter keeps the row the user is on (the model drops a current row whose record
    // was filtered out); otherwise the match is chosen anew.
    const QModelIndex current = m_list->currentIndex();
    if (m_text.isEmpty() && current.isValid()) {
        m_list->scrollTo(current);
        return;
    }
    const int rows = m_model->rowCount();
    if (rows == 0) {
        m_list->clearSelection();
        m_list->setCurrentIndex(QModelIndex());
        return;
    }
    // The first or last of the rows the filter left, in column 0. For example, with 5 rows and
    // Pick::Last the current row becomes row 4.
    const QModelIndex match = m_model->index(m_pick == Pick::First ? 0 : rows - 1, 0);
    m_list->setCurrentIndex(match);
    m_list->scrollTo(match);
}

bool ListFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        // Returning false lets Escape go on past the list when there is no filter to empty.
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

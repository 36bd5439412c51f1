// SPDX-License-Identifier: MIT
#include "widgets/PageWidgets.h"

#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "widgets/OneLineDelegate.h"
#include "widgets/ReportModel.h"

#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolTip>
#include <QTreeWidget>
#include <QValidator>

#include <algorithm>
#include <memory>
#include <vector>

namespace widgets {
namespace {

// Counts as the data file does: characters (one outside the basic plane is one), or the
// bytes of the UTF-8 form for paths.
std::size_t lengthIn(const QString& text, base::FieldWidth width)
{
    // Bytes counts the UTF-8 encoding; otherwise the UCS-4 form counts code points. So "é" is 2
    // bytes but 1 character.
    return width.unit == base::FieldWidth::Unit::Bytes
               ? static_cast<std::size_t>(text.toUtf8().size())
               : static_cast<std::size_t>(text.toUcs4().size());
}

class WidthValidator : public QValidator
{
public:
    WidthValidator(base::FieldWidth width, QObject* parent) : QValidator(parent), m_width(width) {}

    State validate(QString& input, int&) const override
    {
        // Invalid rather than Intermediate makes QLineEdit refuse the edit outright, which emits
        // inputRejected for limitToWidth's tooltip.
        return lengthIn(input, m_width) <= m_width.width ? Acceptable : Invalid;
    }

private:
    base::FieldWidth m_width;
};

class RowChoiceFilter : public QObject
{
public:
    RowChoiceFilter(QTreeView* list, std::function<void()> action)
        : QObject(list), m_list(list), m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
                return QObject::eventFilter(watched, event);
            // The row with the focus is the chosen one, also when the list made it current on
            // getting the focus without selecting it.
            // A row the filter hides is never acted on.
            const QModelIndex row = m_list->currentIndex();
            if (row.isValid() && !m_list->isRowHidden(row.row(), row.parent())) {
                // Making the row current again also selects it, so an action that reads the
                // selection finds this row.
                m_list->setCurrentIndex(row);
                m_action();
            }
            // Enter is consumed even without a row to act on, so it goes no further than the list.
            return true;
        }
        if (event->type() != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, event);
        // Only the row under the pointer: a double-click beside the rows must never act
        // on whichever row happens to be selected.
        const auto* click = static_cast<QMouseEvent*>(event);
        const QModelIndex row = m_list->indexAt(click->position().toPoint());
        // A double-click on empty space is still consumed, so the view's own double-click handling
        // does not run either.
        if (!row.isValid())
            return true;
        m_list->setCurrentIndex(row);
        m_action();
        return true;
    }

private:
    QTreeView* m_list;
    std::function<void()> m_action;
};

// Sets the visible columns to their shares of the viewport's width each time the viewport
// is shown or resized (a scroll bar coming or going resizes it too).
class ColumnShares : public QObject
{
public:
    ColumnShares(QTreeView* list, std::vector<int> weights)
        : QObject(list), m_list(list), m_weights(std::move(weights))
    {
    }

    void apply() const
    {
        std::vector<int> visible;
        for (int c = 0; c < m_list->header()->count(); ++c) {
            if (!m_list->isColumnHidden(c))
                visible.push_back(c);
        }
        const auto weight = [this](std::size_t i) {
            // Weights pair with the visible columns in order, not with column numbers. A visible
            // column beyond the given weights counts 1, and a negative weight counts 0. For
            // example, weights {2, 1} with three visible columns in a 300-pixel viewport give a
            // total of 4 and widths of 150, 75 and 75.
            return i < m_weights.size() ? std::max(m_weights[i], 0) : 1;
        };
        int total = 0;
        for (std::size_t i = 0; i < visible.size(); ++i)
            total += weight(i);
        // With every weight zero the widths are left alone instead of dividing by zero.
        if (total == 0)
            return;
        const int width = m_list->viewport()->width();
        // Integer division rounds down, so the columns may fall a few pixels short of the viewport
        // but their sum never exceeds it.
        for (std::size_t i = 0; i < visible.size(); ++i)
            m_list->setColumnWidth(visible[i], width * weight(i) / total);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    QTreeView* m_list;
    std::vector<int> m_weights;
};

// Holds what a click on a report list's column header does.
class HeaderClick : public QObject
{
public:
    HeaderClick(QTreeView* list, std::function<void(int)> sort)
        : QObject(list), react(std::move(sort))
    {
    }
    std::function<void(int)> react;
};

} // namespace

QPushButton* iconButton(QWidget* parent, const QIcon& icon, const QString& toolTip,
                        const QString& objectName)
{
    auto* button = new QPushButton(parent);
    button->setIcon(icon);
    button->setIconSize(QSize(24, 24));
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    button->setObjectName(objectName);
    // Off, so that a focused icon button does not become the default button that Enter presses.
    button->setAutoDefault(false);
    return button;
}

void limitToWidth(QLineEdit* edit, base::FieldWidth width)
{
    // The validator is parented to the edit and is destroyed with it.
    edit->setValidator(new WidthValidator(width, edit));
    const QString message = QString::fromStdString(base::widthMessage(width));
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [edit, message] {
        // The message opens just under the field's bottom-left corner.
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), message, edit);
    });
}

void limitToWidth(QPlainTextEdit* edit, base::FieldWidth width)
{
    const QString message = QString::fromStdString(base::widthMessage(width));
    // The last text that fitted, and where the cursor was in it.
    auto accepted = std::make_shared<std::pair<QString, int>>(edit->toPlainText(), 0);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, width, message, accepted] {
        const QString text = edit->toPlainText();
        if (lengthIn(text, width) <= width.width) {
            *accepted = {text, edit->textCursor().position()};
            return;
        }
        // Blocked so that restoring the old text does not emit textChanged into this same handler
        // again.
        const QSignalBlocker block(edit);
        edit->setPlainText(accepted->first);
        QTextCursor cursor = edit->textCursor();
        // Clamped to the restored text's length so the cursor never lands past its end.
        cursor.setPosition(std::min<int>(accepted->second, accepted->first.size()));
        edit->setTextCursor(cursor);
        QToolTip::showText(edit->mapToGlobal(QPoint(0, edit->height())), message, edit);
    });
    QObject::connect(edit, &QPlainTextEdit::cursorPositionChanged, edit, [edit, accepted] {
        // A cursor move is only recorded while the text equals the accepted one; moves in a text
        // about to be reverted are ignored.
        if (edit->toPlainText() == accepted->first)
            accepted->second = edit->textCursor().position();
    });
}

namespace {

// Everything a report list is, whatever its model.
void makeReport(QTreeView* list, const QString& objectName, std::function<void(int)> sort)
{
    list->setObjectName(objectName);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    // Uniform heights let the view take one row's height for all, which fits a delegate that draws
    // every cell on one line.
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setItemDelegate(new OneLineDelegate(list));
    list->header()->setSectionsClickable(true);
    list->header()->setSectionsMovable(false);
    // No stretching: the widths come from the header defaults or from shareColumnWidths.
    list->header()->setStretchLastSection(false);
    // Every click sorts ascending again; there is no reverse order.
    auto* click = new HeaderClick(list, std::move(sort));
    // The lambda reads react at each click, so onHeaderClick can replace what a click does after
    // the list is made.
    QObject::connect(list->header(), &QHeaderView::sectionClicked, click,
                     [click](int column) { click->react(column); });
}

} // namespace

QTreeWidget* reportList(QWidget* parent, const QStringList& columns, const QString& objectName)
{
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(static_cast<int>(columns.size()));
    list->setHeaderLabels(columns);
    // A QTreeWidget is sorted by moving its own items; a QTreeView built on a ReportModel asks the
    // model to sort.
    makeReport(list, objectName, [list](int column) { sortRows(list, column); });
    return list;
}

QTreeView* reportView(QWidget* parent, ReportModel* model, const QString& objectName)
{
    auto* list = new QTreeView(parent);
    list->setModel(model);
    makeReport(list, objectName, [model](int column) { model->sort(column); });
    return list;
}

void hideColumn(QTreeView* list, int column)
{
    list->setColumnHidden(column, true);
}

void shareColumnWidths(QTreeView* list, std::vector<int> weights)
{
    auto* shares = new ColumnShares(list, std::move(weights));
    // Filtered on the viewport, whose size is the width to share out, and applied once now for the
    // current width.
    list->viewport()->installEventFilter(shares);
    shares->apply();
}

QTreeWidgetItem* selectedRow(QTreeWidget* list)
{
    // A row hidden by a filter stays out of reach.
    for (QTreeWidgetItem* row : list->selectedItems()) {
        // selectedItems can include hidden items, so they are skipped.
        if (!row->isHidden())
            return row;
    }
    return nullptr;
}

void onRowChosen(QTreeView* list, std::function<void()> onChosen)
{
    auto* filter = new RowChoiceFilter(list, std::move(onChosen));
    // Double-clicks arrive at the viewport and key presses at the list itself, so the filter
    // watches both.
    list->viewport()->installEventFilter(filter);
    list->installEventFilter(filter);
}

void sortRows(QTreeWidget* list, int column, const SortKey& key)
{
    // The current item is remembered before every item is taken out, and set again after they are
    // added back in order.
    QTreeWidgetItem* current = list->currentItem();
    std::vector<QTreeWidgetItem*> rows;
    while (list->topLevelItemCount() > 0)
        rows.push_back(list->takeTopLevelItem(0));
    // Each row's key once, not once per comparison; texts converted here live in owned.
    std::vector<std::string> owned;
    owned.reserve(rows.size());
    std::vector<std::pair<std::string_view, QTreeWidgetItem*>> keyed;
    keyed.reserve(rows.size());
    for (QTreeWidgetItem* row : rows) {
        // A key function may supply its own view of a row's key. Without a key function, or when
        // it returns nullopt, the cell's text converted to std::string is used.
        std::optional<std::string_view> view = key ? key(*row, column) : std::nullopt;
        if (!view)
            view = owned.emplace_back(row->text(column).toStdString());
        keyed.emplace_back(*view, row);
    }
    // Stable, so rows with equal keys keep their previous order. Keys compare byte by byte, so "Z"
    // sorts before "a".
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [sortKey, row] : keyed)
        list->addTopLevelItem(row);
    if (current)
        list->setCurrentItem(current);
}

void onHeaderClick(QTreeView* list, std::function<void(int column)> react)
{
    // Not findChild: the holder has no meta-object of its own to be told apart by.
    for (QObject* child : list->children()) {
        // Takes the first HeaderClick found; a list made without makeReport has none, and the call
        // then does nothing.
        if (auto* click = dynamic_cast<HeaderClick*>(child)) {
            click->react = std::move(react);
            return;
        }
    }
}

QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string toUtf8(const QString& text)
{
    return text.toStdString();
}

std::string plainText(const QPlainTextEdit* edit)
{
    return edit->toPlainText().toStdString();
}

bool reportFailure(QWidget* parent, const base::Status& status, const QString& what)
{
    // A successful status shows nothing and returns false.
    if (status)
        return false;
    const QString reason = fromUtf8(status.message());
    // The log joins what and the reason with a space; the message box puts the reason on a line of
    // its own.
    qCWarning(lcData).noquote() << (what.isEmpty() ? reason : what + QLatin1Char(' ') + reason);
    platform::MessageBox::critical(parent, what.isEmpty() ? reason : what + u'\n' + reason);
    return true;
}

} // namespace widgets

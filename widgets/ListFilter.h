// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace widgets {

// Type-to-filter for a report list: printable keys typed while the list has the focus go to
// the filter, which hides every row whose text does not hold it (case-insensitive, anywhere
// in the row). Backspace takes the last character back; Escape empties a filter that holds
// text and otherwise passes on (so the sheet closes as before). The field shows the filter.
// Whenever the filter changes, the first match (or the last, see Pick) becomes the current,
// selected row; with no match nothing is current or selected, so nothing hidden is acted on.
class ListFilter : public QObject
{
public:
    // A row's text to search: by default its visible columns.
    using RowText = std::function<QString(const QTreeWidgetItem& row)>;
    enum class Pick
    {
        First,
        Last
    };

    ListFilter(QTreeWidget* list, QLineEdit* field);

    void setRowText(RowText rowText);
    void setPick(Pick pick);
    // Takes the rows the list holds now; call after every refill. A filter holding text is
    // applied to them at once.
    void takeRows();
    // Drops the rows; call before the list is cleared.
    void forgetRows();
    // Empties the filter without touching the rows' current state (used before a refill).
    void reset();
    void setText(const QString& text);
    QString text() const { return m_text; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row
    {
        QTreeWidgetItem* item;
        std::string folded;
        bool shown;
    };

    enum class Change
    {
        Narrowing,
        Widening,
        Other
    };
    void apply(Change change);
    void selectMatch(QTreeWidgetItem* match);
    Row* rowOf(const QTreeWidgetItem* item);
    // The rows in the list's order, taken again after rows were put back.
    void takeOrder();
    // Gives the hidden state to rows put back into the list (a sort takes and re-adds them).
    void restoreHidden(int first, int last);
    QString visibleText(const QTreeWidgetItem& row) const;

    QTreeWidget* m_list;
    QLineEdit* m_field;
    RowText m_rowText;
    Pick m_pick = Pick::First;
    QString m_text;
    std::string m_folded;
    std::vector<Row> m_rows;
    std::unordered_map<const QTreeWidgetItem*, std::size_t> m_index;
    std::vector<Row*> m_order;
    bool m_orderStale = true;
};

} // namespace widgets

// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/ReportModel.h"

#include <QObject>
#include <QString>

class QLineEdit;
class QTreeView;

namespace widgets {

// Type-to-filter for a report list: printable keys typed while the list has the focus go to
// the filter, which leaves only the rows whose text holds it (case-insensitive, anywhere in
// the row; see ReportModel::setFilter). Backspace takes the last character back; Escape
// empties a filter that holds text and otherwise passes on (so the sheet closes as before).
// The field shows the filter. Whenever the filter changes, the first match (or the last, see
// Pick) becomes the current, selected row; with no match nothing is current or selected, so
// nothing filtered out is acted on.
class ListFilter : public QObject
{
public:
    enum class Pick
    {
        First,
        Last
    };

    // By default a row's visible columns are searched.
    ListFilter(QTreeView* list, ReportModel* model, QLineEdit* field);

    // The text searched in a row, in place of its visible columns; set before rows are given.
    void setRowText(ReportModel::SearchText rowText);
    void setPick(Pick pick);
    // Call after the model's rows were replaced: a filter holding text chooses its match
    // among them.
    void refilled();
    // Empties the filter without touching the rows' current state (used before a refill).
    void reset();
    void setText(const QString& text);
    QString text() const { return m_text; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void selectMatch();

    QTreeView* m_list;
    ReportModel* m_model;
    QLineEdit* m_field;
    Pick m_pick = Pick::First;
    QString m_text;
};

} // namespace widgets

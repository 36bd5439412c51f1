// SPDX-License-Identifier: MIT
#pragma once

#include "base/RowId.h"

#include <QString>
#include <QVariant>

namespace widgets {

// A list row keeps its record's id in a hidden column: the column's text shows it, and the
// id itself travels in the column's data, exactly as the data file holds it (a whole number,
// or a text byte for byte). Reading the text back would turn a text id such as 'abc' into 0,
// the id of another row.
QString rowIdText(const base::RowId& id);
QVariant rowIdData(const base::RowId& id);
// The id held by data; the empty alternative when there is none.
base::RowId rowIdFrom(const QVariant& data);

} // namespace widgets

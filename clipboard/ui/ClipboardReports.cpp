// SPDX-License-Identifier: MIT
#include "clipboard/ui/ClipboardReports.h"

#include "widgets/PageWidgets.h"

namespace clipboard::ui {

bool reportSave(QWidget* parent, const base::Status& status)
{
    return !widgets::reportFailure(
        parent, status, QStringLiteral("The clipboard could not be saved to the database file."));
}

bool reportLoad(QWidget* parent, const base::Status& status)
{
    return !widgets::reportFailure(
        parent, status,
        QStringLiteral("The clipboard could not be loaded from the database file; "
                       "it stays as it was."));
}

} // namespace clipboard::ui

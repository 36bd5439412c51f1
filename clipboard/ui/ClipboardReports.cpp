// SPDX-License-Identifier: MIT
#include "clipboard/ui/ClipboardReports.h"

#include "platform/Logging.h"
#include "platform/MessageBox.h"

namespace clipboard::ui {
namespace {

bool report(QWidget* parent, const base::Status& status, const QString& what)
{
    if (status)
        return true;
    const QString reason = QString::fromStdString(status.message());
    qCWarning(lcClipboard) << what << reason;
    platform::MessageBox::warning(parent, QStringLiteral("%1\n%2").arg(what, reason));
    return false;
}

} // namespace

bool reportSave(QWidget* parent, const base::Status& status)
{
    return report(parent, status,
                  QStringLiteral("The clipboard could not be saved to the database file."));
}

bool reportLoad(QWidget* parent, const base::Status& status)
{
    return report(parent, status,
                  QStringLiteral("The clipboard could not be loaded from the database file; "
                                 "it stays as it was."));
}

} // namespace clipboard::ui

// SPDX-License-Identifier: MIT
#include "widgets/ModelessLoop.h"

#include <QDialog>
#include <QEventLoop>
#include <QPointer>

namespace widgets {

int runModeless(QDialog& dialog)
{
    QEventLoop loop;
    QPointer<QDialog> guard(&dialog);
    const auto connection = QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    dialog.setWindowModality(Qt::NonModal);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    loop.exec(QEventLoop::DialogExec);
    // If the dialog was destroyed while the loop ran, the QPointer is null and the dialog must not
    // be touched, so the result counts as rejected.
    if (!guard)
        return QDialog::Rejected;
    QObject::disconnect(connection);
    return dialog.result();
}

} // namespace widgets

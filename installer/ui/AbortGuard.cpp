// SPDX-License-Identifier: MIT
#include "installer/ui/AbortGuard.h"

#include "installer/ui/MessageBox.h"

namespace installer::ui {

bool confirmAbort(QWidget* parent)
{
    // The answer decides whether callers such as CFileListDlg::reject let their dialog close.
    return MessageBox::questionNotNo(
        parent, QStringLiteral("Are you sure you want to abort the installation?"));
}

} // namespace installer::ui

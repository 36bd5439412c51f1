// SPDX-License-Identifier: MIT
#pragma once

class QDialog;

namespace widgets {

// Shows the dialog and runs a loop of its own until the dialog is done, like QDialog::exec()
// but without blocking the program's other windows: the tray icon and its menu stay usable
// while a sheet or the About box is open. Returns the dialog's result.
int runModeless(QDialog& dialog);

} // namespace widgets

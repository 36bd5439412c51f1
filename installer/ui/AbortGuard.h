// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace installer::ui {

// Asks "Are you sure you want to abort the installation?"; true unless the user says No.
bool confirmAbort(QWidget* parent);

} // namespace installer::ui

// SPDX-License-Identifier: MIT
#pragma once

#include "base/Status.h"

class QWidget;

namespace clipboard::ui {

// Tells the user that saving or loading the history failed, with the engine's reason. The
// program keeps running and the history in memory is unchanged. False when status failed.
bool reportSave(QWidget* parent, const base::Status& status);
bool reportLoad(QWidget* parent, const base::Status& status);

} // namespace clipboard::ui

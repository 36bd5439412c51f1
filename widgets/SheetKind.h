// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QWidget;

namespace widgets {

// The four property sheets the main window opens, each with an add page (0) and a list
// page (1).
enum class SheetKind
{
    Shortcuts,
    Clipboard,
    SourceLibrary,
    Environments
};
inline constexpr int kSheetCount = 4;

inline constexpr int kAddPage = 0;
inline constexpr int kListPage = 1;

// Runs a sheet modally over parent, starting on the given page, and returns when it closes.
using SheetRunner = std::function<void(QWidget* parent, int startPage)>;

} // namespace widgets

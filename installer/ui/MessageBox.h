// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QWidget;

namespace installer::ui {

// The installer's message boxes, all captioned "Crateline".
namespace MessageBox {

// OK button, no icon.
void plain(QWidget* parent, const QString& text);
// OK button, exclamation icon.
void warning(QWidget* parent, const QString& text);
// Yes and No buttons, question icon; true unless the answer is No.
bool questionNotNo(QWidget* parent, const QString& text);

} // namespace MessageBox

} // namespace installer::ui

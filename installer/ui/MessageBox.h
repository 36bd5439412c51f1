// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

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

// Test seam: while an answer is set, no box is shown; its text is recorded and a question
// gets that answer (true: Yes).
void setAutomaticAnswer(std::optional<bool> yes);
QStringList takeShownTexts();

} // namespace MessageBox

} // namespace installer::ui

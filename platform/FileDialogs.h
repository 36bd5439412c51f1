// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace platform {

// File-open dialogs. Tests answer them through the seam instead of a modal loop.
class FileDialogs
{
public:
    // Lets the user choose an executable program; nullopt when cancelled.
    static std::optional<QString> chooseProgram(QWidget* parent, const QString& caption);
    // Lets the user choose a program or any other file: the filter "Program files" shows the
    // executable files, "All files" every file.
    static std::optional<QString> chooseProgramOrFile(QWidget* parent, const QString& caption);
    // Lets the user choose an existing file; filter in Qt's form, e.g. "Data (*.dbf);;All files
    // (*)".
    static std::optional<QString> chooseFile(QWidget* parent, const QString& caption,
                                             const QString& filter);

    // Test seam: the next dialog is not shown and returns this answer instead
    // (nullopt for Cancel).
    static void answerNext(std::optional<QString> path);

private:
    static bool takeSeamAnswer(std::optional<QString>& result);
};

} // namespace platform

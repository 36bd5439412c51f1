// SPDX-License-Identifier: MIT
#include "platform/FileDialogs.h"

#include <QFileDialog>
#include <QQueue>

namespace platform {
namespace {

QQueue<std::optional<QString>>& seamAnswers()
{
    static QQueue<std::optional<QString>> answers;
    return answers;
}

std::optional<QString> runDialog(QFileDialog& dialog)
{
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

bool FileDialogs::takeSeamAnswer(std::optional<QString>& result)
{
    if (seamAnswers().isEmpty())
        return false;
    result = seamAnswers().dequeue();
    return true;
}

std::optional<QString> FileDialogs::chooseProgram(QWidget* parent, const QString& caption)
{
    std::optional<QString> seam;
    if (takeSeamAnswer(seam))
        return seam;
    QFileDialog dialog(parent, caption);
    // "Program files" are the files the user may execute; folders stay visible to browse.
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
    return runDialog(dialog);
}

std::optional<QString> FileDialogs::chooseFile(QWidget* parent, const QString& caption,
                                               const QString& filter)
{
    std::optional<QString> seam;
    if (takeSeamAnswer(seam))
        return seam;
    QFileDialog dialog(parent, caption, QString(), filter);
    return runDialog(dialog);
}

void FileDialogs::answerNext(std::optional<QString> path)
{
    seamAnswers().enqueue(std::move(path));
}

} // namespace platform

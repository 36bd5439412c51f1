// SPDX-License-Identifier: MIT
#include "platform/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QQueue>
#include <QSortFilterProxyModel>

namespace platform {
namespace {

// Function-local so the queue exists at its first use; a queued nullopt stands for a dialog the
// user cancelled.
QQueue<std::optional<QString>>& seamAnswers()
{
    static QQueue<std::optional<QString>> answers;
    return answers;
}

// Shared by every chooser: only one existing file, kept above other windows; cancelling or
// choosing nothing gives nullopt.
std::optional<QString> runDialog(QFileDialog& dialog)
{
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// Shows folders, and files only when they may be executed.
class ExecutableFilesModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Switched by the chosen name filter; false shows every file.
    bool programsOnly = true;

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (!programsOnly)
            return true;
        // With any other source model every row is shown.
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        // Folders always pass, so the user can still browse into them.
        return info.isDir() || info.isExecutable();
    }
};

} // namespace

// True whenever an answer was queued, even a nullopt one; each answer serves one call, oldest
// first.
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

std::optional<QString> FileDialogs::chooseProgramOrFile(QWidget* parent, const QString& caption)
{
    std::optional<QString> seam;
    if (takeSeamAnswer(seam))
        return seam;
    // Both filters match every name; which one is chosen only tells the proxy whether to hide
    // non-executables.
    const QString programs = QStringLiteral("Program files (*)");
    QFileDialog dialog(parent, caption);
    // The filter on executables needs the dialog's own file list, not the desktop's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({programs, QStringLiteral("All files (*)")});
    // Owned by the dialog and deleted with it; the lambda's pointer lives no longer than the
    // dialog.
    auto* filter = new ExecutableFilesModel(&dialog);
    dialog.setProxyModel(filter);
    // Compares the chosen filter's text, then invalidate applies the new setting to rows already
    // shown.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [filter, programs](const QString& chosen) {
                         filter->programsOnly = chosen == programs;
                         filter->invalidate();
                     });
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
    // The next chooser call takes this answer, whichever of the three it is.
    seamAnswers().enqueue(std::move(path));
}

} // namespace platform

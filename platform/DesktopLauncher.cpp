// SPDX-License-Identifier: MIT
#include "platform/DesktopLauncher.h"

#include "platform/DesktopEntry.h"
#include "platform/Logging.h"
#include "platform/WatchedStart.h"

#include <QFileInfo>
#include <QProcess>

namespace platform {
namespace {

// How long the default text application query may take before it counts as having no answer.
constexpr int kQueryTimeoutMs = 5000;

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

LaunchOutcome detached(const QString& program, const QStringList& arguments,
                       const QString& workingDirectory)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    // Inheriting the program's own standard input would tie the started one to it.
    process.setStandardInputFile(QProcess::nullDevice());
    // The process id is used only in the log line.
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        qCWarning(lcPlatform) << "cannot start" << program << arguments << "in" << workingDirectory
                              << ":" << process.errorString();
        const QString why = process.errorString();
        // Falls back to a fixed reason when Qt gives no error text.
        return LaunchOutcome::failed(why.isEmpty() ? std::string("it could not be started")
                                                   : why.toStdString());
    }
    qCInfo(lcPlatform) << "started" << program << arguments << "in" << workingDirectory << "as"
                       << pid;
    return LaunchOutcome::ok();
}

} // namespace

LaunchOutcome DesktopLauncher::xdgOpen(const std::string& path, const std::string& workingDirectory)
{
    std::string why;
    const bool started = WatchedStart::start(
        QStringLiteral("xdg-open"), {q(path)}, q(workingDirectory),
        [report = m_report, path](const std::string& reason) {
            if (report)
                report(path, reason);
        },
        why);
    return started ? LaunchOutcome::ok() : LaunchOutcome::failed(why);
}

LaunchOutcome DesktopLauncher::startProgram(const std::string& program,
                                            const std::vector<std::string>& arguments,
                                            const std::string& workingDirectory)
{
    QStringList args;
    for (const std::string& argument : arguments)
        args << q(argument);
    const QString dir = q(workingDirectory);
    // An empty folder is passed on as it is and leaves the working directory to QProcess; only a
    // named folder that is missing fails.
    if (!dir.isEmpty() && !QFileInfo(dir).isDir())
        return LaunchOutcome::failed("its folder " + workingDirectory + " does not exist");
    return detached(q(program), args, dir);
}

LaunchOutcome DesktopLauncher::openDocument(const std::string& path,
                                            const std::string& workingDirectory)
{
    // Checked first so that a missing file fails at once instead of through the failure report
    // later.
    if (!QFileInfo::exists(q(path)))
        return LaunchOutcome::failed("it does not exist");
    return xdgOpen(path, workingDirectory);
}

QString DesktopLauncher::textEditorEntryId()
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")});
    // On timeout the query is killed and reaped, and the empty id is reported as no application
    // for plain text.
    if (!query.waitForFinished(kQueryTimeoutMs)) {
        query.kill();
        query.waitForFinished();
        return {};
    }
    // The output ends in a newline, trimmed here to leave the id alone.
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

LaunchOutcome DesktopLauncher::openInTextEditor(const std::string& path,
                                                const std::string& workingDirectory)
{
    if (!QFileInfo::exists(q(path)))
        return LaunchOutcome::failed("it does not exist");
    const QString id = textEditorEntryId();
    if (id.isEmpty())
        return LaunchOutcome::failed("the desktop has no application set for plain text");
    const std::optional<DesktopEntry> entry = DesktopEntry::find(id);
    if (!entry)
        return LaunchOutcome::failed("the text editor " + id.toStdString() + " was not found");
    QStringList command = entry->commandFor(q(path));
    if (command.isEmpty())
        return LaunchOutcome::failed("the text editor " + id.toStdString() + " names no program");
    if (entry->runsInTerminal())
        command =
            QStringList{QStringLiteral("x-terminal-emulator"), QStringLiteral("-e")} + command;
    // command is not empty here, checked just above, so takeFirst has a program to take.
    const QString program = command.takeFirst();
    return detached(program, command, q(workingDirectory));
}

LaunchOutcome DesktopLauncher::openFolder(const std::string& folder)
{
    if (!QFileInfo(q(folder)).isDir())
        return LaunchOutcome::failed("it does not exist");
    // The folder is also the working directory of the opener.
    return xdgOpen(folder, folder);
}

} // namespace platform

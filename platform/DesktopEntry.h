// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// The parts of a desktop entry file (.desktop) needed to start its application on a file.
class DesktopEntry
{
public:
    // Finds the entry with this id ("org.example.Editor.desktop") in the user's and the
    // system's applications folders, the user's first.
    static std::optional<DesktopEntry> find(const QString& id);
    static std::optional<DesktopEntry> fromFile(const QString& path);
    static std::optional<DesktopEntry> fromText(const QString& text);

    // The Exec line split into the program and its arguments, field codes replaced for this
    // file: %f and %F give the path, %u and %U its file URL; the rest are dropped.
    QStringList commandFor(const QString& file) const;

    const QString& exec() const { return m_exec; }
    // Terminal=true: the program runs in a terminal window.
    bool runsInTerminal() const { return m_terminal; }

private:
    QString m_exec;
    bool m_terminal = false;
};

// Splits an Exec value into words: double quotes group, backslash escapes inside quotes.
QStringList splitExecLine(const QString& exec);

} // namespace platform

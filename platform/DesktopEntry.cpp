// SPDX-License-Identifier: MIT
#include "platform/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

// QStandardPaths searches the generic data folders in order and returns the first match, so a
// user's entry hides a system one with the same id.
std::optional<DesktopEntry> DesktopEntry::find(const QString& id)
{
    const QString relative = QStringLiteral("applications/") + id;
    const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative);
    if (path.isEmpty())
        return std::nullopt;
    return fromFile(path);
}

std::optional<DesktopEntry> DesktopEntry::fromFile(const QString& path)
{
    QFile file(path);
    // Unreadable or missing files give nullopt, the same as an entry without Exec.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    return fromText(QString::fromUtf8(file.readAll()));
}

std::optional<DesktopEntry> DesktopEntry::fromText(const QString& text)
{
    bool inMainGroup = false;
    DesktopEntry entry;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        // Each group header decides whether the keys after it count: only those under [Desktop
        // Entry] do, and a later group ends it.
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inMainGroup || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Keys are compared whole, so localized forms such as Exec[xx] are ignored; a repeated
        // Exec replaces the earlier one.
        if (key == QLatin1String("Exec"))
            entry.m_exec = value;
        else if (key == QLatin1String("Terminal"))
            entry.m_terminal = value == QLatin1String("true");
    }
    // Without an Exec there is nothing to start, so the entry is not usable.
    if (entry.m_exec.isEmpty())
        return std::nullopt;
    return entry;
}

QStringList splitExecLine(const QString& exec)
{
    QStringList words;
    QString word;
    // inWord tracks a word that has begun, so "" alone still yields an empty word.
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            // A backslash inside quotes takes the next character literally; outside quotes it is
            // kept as it stands. Example: "my editor" --new "a\"b" gives my editor, --new and a"b.
            if (c == QLatin1Char('\\') && i + 1 < exec.size())
                word += exec.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                word += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QStringList DesktopEntry::commandFor(const QString& file) const
{
    const QString url = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    QStringList command;
    bool fileGiven = false;
    for (const QString& word : splitExecLine(m_exec)) {
        // A whole-word code becomes exactly one argument, even when the path holds spaces.
        if (word == QLatin1String("%f") || word == QLatin1String("%F")) {
            command << file;
            fileGiven = true;
            continue;
        }
        if (word == QLatin1String("%u") || word == QLatin1String("%U")) {
            command << url;
            fileGiven = true;
            continue;
        }
        QString expanded;
        for (qsizetype i = 0; i < word.size(); ++i) {
            // Codes inside a word are replaced in place: --file=%f becomes --file=/path; a lone %
            // at the word's end is kept.
            if (word.at(i) != QLatin1Char('%') || i + 1 >= word.size()) {
                expanded += word.at(i);
                continue;
            }
            const QChar code = word.at(++i);
            const bool isFile = code == QLatin1Char('f') || code == QLatin1Char('F');
            const bool isUrl = code == QLatin1Char('u') || code == QLatin1Char('U');
            // %% gives one %; any other code is removed together with its %.
            if (code == QLatin1Char('%'))
                expanded += code;
            else if (isFile || isUrl)
                expanded += isFile ? file : url;
            fileGiven = fileGiven || isFile || isUrl;
            // Icon, name and location codes mean nothing for a file opened from a list.
        }
        // A word made only of dropped codes, such as %i, leaves no empty argument behind.
        if (!expanded.isEmpty())
            command << expanded;
    }
    // An entry that names no file code still gets the file, as its last argument.
    if (!fileGiven && !command.isEmpty())
        command << file;
    return command;
}

} // namespace platform

// SPDX-License-Identifier: MIT
#include "platform/QSettingsProfileStore.h"

#include "platform/Logging.h"

#include <QFile>
#include <QFileInfo>

namespace platform {
namespace {

// QSettings treats a slash as a group separator, so section "window" and key "width" become
// "window/width".
QString settingsKey(const std::string& section, const std::string& key)
{
    return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}

} // namespace

QSettingsProfileStore::QSettingsProfileStore(const QString& organisation,
                                             const QString& application)
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, organisation, application)
{
}

std::optional<int> QSettingsProfileStore::readInt(const std::string& section,
                                                  const std::string& key) const
{
    // An invalid QVariant means that nothing is stored under the key, which is not worth a
    // warning.
    const QVariant value = m_settings.value(settingsKey(section, key));
    if (!value.isValid())
        return std::nullopt;
    bool ok = false;
    // Going through the text reads a number whether it was stored as a number or as text in the
    // file; trimming lets " 42 " give 42, while "4x" fails, is logged and reads as nullopt.
    const int number = value.toString().trimmed().toInt(&ok);
    if (!ok) {
        qCWarning(lcPlatform) << "preference" << settingsKey(section, key)
                              << "is not a number:" << value.toString();
        return std::nullopt;
    }
    return number;
}

std::optional<std::string> QSettingsProfileStore::readString(const std::string& section,
                                                             const std::string& key) const
{
    const QVariant value = m_settings.value(settingsKey(section, key));
    // Any value that converts to a string is accepted, so a stored number reads back as its
    // digits.
    if (!value.isValid() || !value.canConvert<QString>())
        return std::nullopt;
    return value.toString().toStdString();
}

void QSettingsProfileStore::writeInt(const std::string& section, const std::string& key, int value)
{
    // setValue changes only the values held in memory; they reach the file on flush or whenever
    // QSettings syncs by itself.
    m_settings.setValue(settingsKey(section, key), value);
}

void QSettingsProfileStore::writeString(const std::string& section, const std::string& key,
                                        const std::string& value)
{
    m_settings.setValue(settingsKey(section, key), QString::fromStdString(value));
}

bool QSettingsProfileStore::contains(const std::string& section, const std::string& key) const
{
    // Asks QSettings directly instead of trying both typed reads as the base class does.
    return m_settings.contains(settingsKey(section, key));
}

bool QSettingsProfileStore::readable() const
{
    const QString name = m_settings.fileName();
    // A file that does not exist yet counts as readable: there is nothing to lose.
    if (!QFileInfo::exists(name))
        return true; // nothing stored yet
    // QFile refuses folders as well as files without the right to read them.
    QFile file(name);
    // The open test catches a folder or an unreadable file under the name; the status catches an
    // error that QSettings met while reading.
    return file.open(QIODevice::ReadOnly) && m_settings.status() != QSettings::AccessError;
}

bool QSettingsProfileStore::writable() const
{
    return m_settings.isWritable();
}

void QSettingsProfileStore::flush()
{
    // sync writes what changed and reads back what others wrote; a failure is only logged, so
    // callers cannot tell from flush whether it worked.
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError)
        qCWarning(lcPlatform) << "could not write the preferences to" << m_settings.fileName();
}

} // namespace platform

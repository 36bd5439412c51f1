// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ProfileStore.h"

#include <QSettings>

namespace platform {

// Profile store in the user's configuration directory
// (~/.config/<organisation>/<application>.conf on Linux).
class QSettingsProfileStore final : public ProfileStore
{
public:
    // Native format in user scope: the organisation and application names choose the file.
    QSettingsProfileStore(const QString& organisation, const QString& application);

    // Reads through text, so a stored number and its text form both read as the number.
    std::optional<int> readInt(const std::string& section, const std::string& key) const override;
    std::optional<std::string> readString(const std::string& section,
                                          const std::string& key) const override;
    void writeInt(const std::string& section, const std::string& key, int value) override;
    void writeString(const std::string& section, const std::string& key,
                     const std::string& value) override;
    void flush() override;
    bool contains(const std::string& section, const std::string& key) const override;
    bool readable() const override;
    bool writable() const override;
    // The path comes from QSettings and may name a file that does not exist yet.
    std::string location() const override { return fileName().toStdString(); }

    QString fileName() const { return m_settings.fileName(); }

private:
    mutable QSettings m_settings;
};

} // namespace platform

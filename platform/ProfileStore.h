// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace platform {

// The per-user store of named preferences, grouped in sections.
// A value that is absent or not of the asked type reads as nullopt.
class ProfileStore
{
public:
    virtual ~ProfileStore() = default;

    virtual std::optional<int> readInt(const std::string& section,
                                       const std::string& key) const = 0;
    virtual std::optional<std::string> readString(const std::string& section,
                                                  const std::string& key) const = 0;
    virtual void writeInt(const std::string& section, const std::string& key, int value) = 0;
    virtual void writeString(const std::string& section, const std::string& key,
                             const std::string& value) = 0;
    // Makes everything written so far durable.
    virtual void flush() = 0;

    // True when some value is stored under the key, whatever its type.
    virtual bool contains(const std::string& section, const std::string& key) const
    {
        return readString(section, key).has_value() || readInt(section, key).has_value();
    }
    // Whether what is stored can be read, and whether changes can be kept. A store that
    // cannot be both read and written is left alone: nothing is written to it.
    virtual bool readable() const { return true; }
    virtual bool writable() const { return true; }
    // Where the store keeps the values, for messages to the user.
    virtual std::string location() const { return {}; }
};

} // namespace platform

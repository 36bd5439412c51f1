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
};

} // namespace platform

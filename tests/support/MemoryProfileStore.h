// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ProfileStore.h"

#include <map>
#include <string>
#include <variant>

namespace testsupport {

// A profile store in memory. Values keep the type they were written with, so a test can
// store a word where a number belongs.
class MemoryProfileStore final : public platform::ProfileStore
{
public:
    using Value = std::variant<int, std::string>;

    // Looks up the flat "section/key" entry. A value stored as a string under a key read as an int
    // gives nullopt, the same as a missing key.
    std::optional<int> readInt(const std::string& section, const std::string& key) const override
    {
        const auto it = values.find(section + "/" + key);
        if (it == values.end() || !std::holds_alternative<int>(it->second))
            return std::nullopt;
        return std::get<int>(it->second);
    }
    std::optional<std::string> readString(const std::string& section,
                                          const std::string& key) const override
    {
        const auto it = values.find(section + "/" + key);
        if (it == values.end() || !std::holds_alternative<std::string>(it->second))
            return std::nullopt;
        return std::get<std::string>(it->second);
    }
    void writeInt(const std::string& section, const std::string& key, int value) override
    {
        // Overwrites any earlier value under the key, whatever its type was. The write is counted
        // even when the value does not change.
        values[section + "/" + key] = value;
        ++writes;
    }
    void writeString(const std::string& section, const std::string& key,
                     const std::string& value) override
    {
        values[section + "/" + key] = value;
        ++writes;
    }
    // There is nothing to persist, because the values live only in the map.
    void flush() override {}
    bool readable() const override { return canRead; }
    bool writable() const override { return canWrite; }
    std::string location() const override { return "memory"; }

    // Public so that a test can seed or inspect entries directly under "section/key". Entries set
    // this way do not add to writes.
    std::map<std::string, Value> values;
    int writes = 0;
    // These only change what readable() and writable() report. The read and write methods do not
    // consult them.
    bool canRead = true;
    bool canWrite = true;
};

} // namespace testsupport

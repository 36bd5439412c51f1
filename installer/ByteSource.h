// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace installer {

// Random-access bytes the package is read from: the installer's own file, or memory in tests.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Reads up to length bytes at offset; returns how many were read (fewer at the end), or
    // -1 on a read error.
    virtual std::int64_t readAt(std::uint64_t offset, void* buffer, std::size_t length) const = 0;
};

class MemorySource : public ByteSource
{
public:
    explicit MemorySource(std::string_view bytes) : m_bytes(bytes) {}
    std::uint64_t size() const override { return m_bytes.size(); }
    std::int64_t readAt(std::uint64_t offset, void* buffer, std::size_t length) const override;

private:
    std::string_view m_bytes;
};

} // namespace installer

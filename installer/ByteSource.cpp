// SPDX-License-Identifier: MIT
#include "installer/ByteSource.h"

#include <algorithm>
#include <cstring>

namespace installer {

std::int64_t MemorySource::readAt(std::uint64_t offset, void* buffer, std::size_t length) const
{
    // An offset at or past the end reads nothing and returns 0.
    if (offset >= m_bytes.size())
        return 0;
    // For example, 10 bytes with offset 8 and length 5 copy 2 bytes.
    const std::size_t count = std::min<std::uint64_t>(length, m_bytes.size() - offset);
    std::memcpy(buffer, m_bytes.data() + offset, count);
    return static_cast<std::int64_t>(count);
}

} // namespace installer

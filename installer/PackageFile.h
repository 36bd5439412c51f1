// SPDX-License-Identifier: MIT
#pragma once

#include "base/Result.h"
#include "installer/ByteSource.h"

#include <memory>
#include <string>

namespace installer {

// A file opened read-only, read at absolute offsets; closed when the object goes.
class PackageFile : public ByteSource
{
public:
    static base::Result<std::unique_ptr<PackageFile>> open(const std::string& path);
    ~PackageFile() override;
    PackageFile(const PackageFile&) = delete;
    PackageFile& operator=(const PackageFile&) = delete;

    std::uint64_t size() const override { return m_size; }
    std::int64_t readAt(std::uint64_t offset, void* buffer, std::size_t length) const override;

private:
    PackageFile(int fd, std::uint64_t size) : m_fd(fd), m_size(size) {}
    int m_fd;
    std::uint64_t m_size;
};

// The real path of the running program, as the kernel knows it (symbolic links resolved),
// whatever the current directory or the name it was started by.
base::Result<std::string> ownExecutablePath();

} // namespace installer

// SPDX-License-Identifier: MIT
#include "installer/PackageFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace installer {

// Wraps a read-only descriptor of a regular file as a ByteSource. open checks the file and records
// its size once, readAt reads at absolute offsets, and the destructor closes the descriptor. The
// constructor is private, so open is the only way to make one.
base::Result<std::unique_ptr<PackageFile>> PackageFile::open(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return base::Status::error(std::strerror(errno));
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISREG(info.st_mode) ? errno : EINVAL;
        ::close(fd);
        return base::Status::error(std::strerror(error));
    }
    return std::unique_ptr<PackageFile>(
        new PackageFile(fd, static_cast<std::uint64_t>(info.st_size)));
}

PackageFile::~PackageFile()
{
    ::close(m_fd);
}

std::int64_t PackageFile::readAt(std::uint64_t offset, void* buffer, std::size_t length) const
{
    std::size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    // pread leaves the descriptor's file position alone, so each call depends only on offset; a
    // read that a signal interrupts is retried.
    while (done < length) {
        const ssize_t count =
            ::pread(m_fd, bytes + done, length - done, static_cast<off_t>(offset + done));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // End of file stops the loop, so a read past the end returns fewer bytes than asked, and
        // callers treat that as damage or as EIO.
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    return static_cast<std::int64_t>(done);
}

base::Result<std::string> ownExecutablePath()
{
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return base::Status::error(error.message());
    return path.string();
}

} // namespace installer

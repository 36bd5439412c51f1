// SPDX-License-Identifier: MIT
#include "platform/PrivateFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Reads errno when called, so it must come straight after the failing call, before anything else
// can change errno.
std::string reason(const std::string& what)
{
    return what + ": " + std::strerror(errno);
}

// write may take fewer bytes than offered, so the loop goes on from where it stopped; EINTR is
// retried, and any other error or a zero count gives false.
bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

std::optional<std::string> writePrivateFile(const std::string& path, std::string_view bytes)
{
    struct stat existing
    {
    };
    // lstat rather than stat, so that a symbolic link is judged itself and not by its target;
    // ENOENT only means that there is no file yet, which is fine.
    if (::lstat(path.c_str(), &existing) == 0) {
        if (S_ISLNK(existing.st_mode))
            return path + " is a symbolic link";
        if (!S_ISREG(existing.st_mode))
            return path + " is not a regular file";
        if (existing.st_uid != ::getuid())
            return path + " belongs to another user";
    } else if (errno != ENOENT) {
        return reason(path);
    }

    // mkstemp creates the file exclusively with mode 0600 and never through a link.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return reason("cannot create a file beside " + path);
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close may overwrite errno, so the write's error is kept here and restored when the write
    // itself failed; otherwise close's own error is reported.
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.c_str());
        errno = written ? errno : writeError;
        return reason("cannot write " + temporary);
    }
    // The rename replaces whatever has the name by then, a link planted since the check
    // included, without following it.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        // The reason is built before unlink, whose errno would otherwise replace rename's.
        const std::string why = reason("cannot rename " + temporary + " to " + path);
        ::unlink(temporary.c_str());
        return why;
    }
    // nullopt means success: the old file, if any, now has the new content.
    return std::nullopt;
}

} // namespace platform

// SPDX-License-Identifier: MIT
#include "installer/CopyFiles.h"

#include "base/Status.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace installer {

namespace {

// Copies each table record's bytes out of the package into a new file at its destination, asking
// the host before an existing file is replaced. copyFiles drives the host's progress window, works
// out each path, clears the way and hands the record to writeFile, which streams it through one
// buffer of kBufferSize (1 MiB) bytes made once per run. The first failure to delete, create, read
// or write ends the whole run after endProgress and a report; an unknown destination only skips
// its record.
constexpr std::size_t kBufferSize = 1 << 20;

// True for an ELF magic number or a "#!" line at the start of the first chunk; a file shorter than
// the magic is never executable.
bool looksExecutable(const char* bytes, std::size_t length)
{
    return (length >= 4 && std::memcmp(bytes,
                                       "\x7f"
                                       "ELF",
                                       4) == 0) ||
           (length >= 2 && std::memcmp(bytes, "#!", 2) == 0);
}

std::string systemError(int error)
{
    return std::strerror(error);
}

// Writes one record's bytes to path, which does not exist; on failure removes what it made
// and says why.
base::Status writeFile(const ByteSource& package, const PackageEntry& entry,
                       const std::string& path, std::vector<char>& buffer)
{
    std::uint64_t done = 0;
    // The first chunk is read before the file exists, because its first bytes choose the mode: a 3
    // MiB entry reads 1 MiB here, and an empty entry reads nothing and gets 0644.
    const std::size_t first = std::min<std::uint64_t>(entry.size, buffer.size());
    // errno is cleared so that a short read, which leaves it untouched, is reported as EIO rather
    // than as a stale error.
    errno = 0;
    if (package.readAt(entry.offset, buffer.data(), first) != static_cast<std::int64_t>(first))
        return base::Status::error("Cannot read the package: " + systemError(errno ? errno : EIO));
    const mode_t mode = looksExecutable(buffer.data(), first) ? 0755 : 0644;
    // O_EXCL makes creation fail when anything, a link included, still sits at path, so nothing
    // left there is written over; the mode is still reduced by the process umask.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return base::Status::error("Cannot create the file " + path + ": " + systemError(errno));
    std::size_t chunk = first;
    base::Status failure = base::Status::ok();
    // Each pass writes the chunk already in the buffer and then reads the next one, so a 2.5 MiB
    // entry takes passes of 1, 1 and 0.5 MiB.
    while (true) {
        std::size_t written = 0;
        while (written < chunk) {
            const ssize_t count = ::write(fd, buffer.data() + written, chunk - written);
            // A write that a signal interrupts before any byte is written is retried.
            if (count < 0 && errno == EINTR)
                continue;
            // A zero count sets no errno, so it is reported as EIO.
            if (count <= 0) {
                failure = base::Status::error("Cannot write the file " + path + ": " +
                                              systemError(errno ? errno : EIO));
                break;
            }
            written += static_cast<std::size_t>(count);
        }
        // A Status tests false on error, so this leaves the outer loop after a failed write.
        if (!failure)
            break;
        done += chunk;
        if (done == entry.size)
            break;
        chunk = std::min<std::uint64_t>(entry.size - done, buffer.size());
        errno = 0;
        if (package.readAt(entry.offset + done, buffer.data(), chunk) !=
            static_cast<std::int64_t>(chunk)) {
            failure =
                base::Status::error("Cannot read the package: " + systemError(errno ? errno : EIO));
            break;
        }
    }
    // A close error is reported only when nothing failed before, so the first cause is the one
    // kept.
    if (::close(fd) != 0 && failure)
        failure = base::Status::error("Cannot write the file " + path + ": " + systemError(errno));
    // On any failure the partly written file is removed, so no truncated copy is left at path.
    if (!failure)
        ::unlink(path.c_str());
    return failure;
}

} // namespace

std::string overwriteQuestion(const std::string& name)
{
    return "The file " + name + " already exists, overwrite?";
}

CopyOutcome copyFiles(const ByteSource& package, const std::vector<PackageEntry>& entries,
                      const InstallPlaces& places, bool& yesToAll, CopyHost& host)
{
    // The count is the table size, so skipped and refused records take their steps too.
    host.beginProgress(static_cast<std::uint32_t>(entries.size()));
    host.setText("Preparing to copy files");
    std::error_code ignored;
    // Every missing level is made; a folder that cannot be made shows up as the first file
    // that cannot be created.
    std::filesystem::create_directories(places.applicationFolder, ignored);

    std::vector<char> buffer(kBufferSize);
    for (const PackageEntry& entry : entries) {
        host.step();
        host.setText("Installing: " + entry.name);
        host.pause();
        const auto path = destinationPath(places, entry);
        if (!path) {
            host.report("The file " + entry.name + " has an unknown destination (" +
                        std::to_string(entry.destination) + ") and was not installed.");
            continue;
        }
        // Errors here are ignored as well; a missing parent shows up as a create failure in
        // writeFile.
        std::filesystem::create_directories(std::filesystem::path(*path).parent_path(), ignored);

        struct stat existing
        {
        };
        // lstat looks at the name itself, so a dangling link still counts as an existing file.
        if (::lstat(path->c_str(), &existing) == 0) {
            // Once yesToAll is set, the question is not put again and the file is replaced.
            bool remove = yesToAll;
            if (!yesToAll) {
                switch (host.askOverwrite(overwriteQuestion(entry.name))) {
                case CopyHost::Overwrite::Yes:
                    remove = true;
                    break;
                case CopyHost::Overwrite::YesToAll:
                    yesToAll = true;
                    remove = true;
                    break;
                case CopyHost::Overwrite::No:
                    // This continue belongs to the for loop: the record is skipped and the
                    // existing file is left as it is.
                    continue;
                case CopyHost::Overwrite::NotAsked:
                    // With NotAsked nothing is removed, so the exclusive create in writeFile fails
                    // and the run stops with that error.
                    break;
                }
            }
            // A link in the way is removed, never followed.
            if (remove && ::unlink(path->c_str()) != 0) {
                // errno is saved before the host calls, which may change it.
                const int error = errno;
                host.endProgress();
                host.report("Cannot delete the file " + *path + ": " + systemError(error));
                return CopyOutcome::Stopped;
            }
        }
        // writeFile has already removed its own partial file when it fails.
        if (const base::Status written = writeFile(package, entry, *path, buffer); !written) {
            host.endProgress();
            host.report(written.message());
            return CopyOutcome::Stopped;
        }
    }
    host.endProgress();
    return CopyOutcome::Completed;
}

} // namespace installer

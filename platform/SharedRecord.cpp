// SPDX-License-Identifier: MIT
#include "platform/SharedRecord.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::string SharedRecord::systemName(const std::string& name)
{
    // Per user and per display: a user with two desktops (a nested or virtual server beside
    // the real one) runs one program on each, and each hook must reach its own.
    std::string display;
    if (const char* value = std::getenv("DISPLAY"))
        display = value;
    for (char& c : display) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return "/" + name + "." + std::to_string(::getuid()) + "." + display;
}

std::optional<SharedRecord> SharedRecord::publish(const std::string& name, const void* bytes,
                                                  std::size_t size, std::string& error)
{
    const std::string sysName = systemName(name);
    // O_NOFOLLOW and the owner check refuse an object planted by someone else under our name.
    Fd fd(::shm_open(sysName.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600));
    if (fd.get() < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0 || info.st_uid != ::getuid()) {
        error = "the shared record " + sysName + " belongs to another user";
        return std::nullopt;
    }
    if (::fchmod(fd.get(), 0600) != 0 || ::ftruncate(fd.get(), static_cast<off_t>(size)) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    void* view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
    if (view == MAP_FAILED) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::memcpy(view, bytes, size);
    ::munmap(view, size);
    return SharedRecord(sysName);
}

bool SharedRecord::read(const std::string& name, void* out, std::size_t size)
{
    const std::string sysName = systemName(name);
    Fd fd(::shm_open(sysName.c_str(), O_RDONLY | O_NOFOLLOW, 0));
    if (fd.get() < 0)
        return false;
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0 || info.st_uid != ::getuid() ||
        info.st_size < static_cast<off_t>(size))
        return false;
    void* view = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd.get(), 0);
    if (view == MAP_FAILED)
        return false;
    std::memcpy(out, view, size);
    ::munmap(view, size);
    return true;
}

SharedRecord::SharedRecord(SharedRecord&& other) noexcept
    : m_systemName(std::exchange(other.m_systemName, std::string()))
{
}

SharedRecord& SharedRecord::operator=(SharedRecord&& other) noexcept
{
    if (this != &other) {
        // Republishing under the same name must not remove the record just made.
        if (!m_systemName.empty() && m_systemName != other.m_systemName)
            ::shm_unlink(m_systemName.c_str());
        m_systemName = std::exchange(other.m_systemName, std::string());
    }
    return *this;
}

SharedRecord::~SharedRecord()
{
    if (!m_systemName.empty())
        ::shm_unlink(m_systemName.c_str());
}

} // namespace platform

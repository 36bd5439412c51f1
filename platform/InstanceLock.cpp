// SPDX-License-Identifier: MIT
#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

// ":0", ":0.0" and ":0.1" are one display: its screens share the keyboard and the clipboard.
std::string displayKey(const std::string& display)
{
    std::string key = display;
    const std::size_t colon = key.rfind(':');
    if (colon != std::string::npos) {
        const std::size_t dot = key.find('.', colon);
        if (dot != std::string::npos)
            key.erase(dot);
    }
    for (char& c : key) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == ':' || c == '.' || c == '-';
        if (!plain)
            c = '_';
    }
    return key.empty() ? std::string("_") : key;
}

} // namespace

std::string InstanceLock::pathFor(const std::string& program, const std::string& display)
{
    const std::string name = program + "-" + displayKey(display) + ".lock";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info
    {
    };
    if (runtime && *runtime == '/' && ::stat(runtime, &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::getuid())
        return std::string(runtime) + "/" + name;
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = tmp && *tmp == '/' ? tmp : "/tmp";
    return dir + "/" + program + "-" + std::to_string(::getuid()) + "-" + displayKey(display) +
           ".lock";
}

std::string InstanceLock::socketPathFor(const std::string& program, const std::string& display)
{
    std::string path = pathFor(program, display);
    path.replace(path.size() - std::string(".lock").size(), std::string::npos, ".sock");
    return path;
}

std::string InstanceLock::currentDesktop()
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
        return std::string("wayland:") + wayland;
    const char* x = std::getenv("DISPLAY");
    return x ? x : "";
}

InstanceLock::InstanceLock(const std::string& path)
{
    // Never through a link, never a file of someone else's: in a shared temporary directory
    // either could be planted by another user. Not inherited by the programs we start, which
    // would otherwise hold the lock after we end.
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        m_error = path + ": " + std::strerror(errno);
        return;
    }
    struct stat info
    {
    };
    if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::getuid()) {
        m_error = path + ": not a regular file of this user";
        ::close(std::exchange(m_fd, -1));
        return;
    }
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK) {
            m_state = State::Busy;
        } else {
            m_error = path + ": " + std::strerror(errno);
        }
        ::close(std::exchange(m_fd, -1));
        return;
    }
    m_state = State::Held;
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace platform

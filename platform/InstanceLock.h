// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace platform {

// One running program per user and desktop: an exclusive lock on a file of the user's own,
// held while the object lives. The system releases it when the process ends, however it
// ends, so a crash never blocks the next start.
class InstanceLock
{
public:
    enum class State
    {
        Held,       // this process holds the lock
        Busy,       // another process holds it
        Unavailable // the lock file cannot be used; error() says why
    };

    explicit InstanceLock(const std::string& path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return m_state; }
    const std::string& error() const { return m_error; }

    // The lock file for a user's program on a display: in XDG_RUNTIME_DIR, which is the
    // user's own, or else in the temporary directory under the user's id.
    static std::string pathFor(const std::string& program, const std::string& display);
    // The running program's command socket, beside its lock file.
    static std::string socketPathFor(const std::string& program, const std::string& display);
    // The desktop the program runs on: the Wayland display when there is one (an X display
    // there is only the compatibility server's), else the X display.
    static std::string currentDesktop();

private:
    int m_fd = -1;
    State m_state = State::Unavailable;
    std::string m_error;
};

} // namespace platform

// SPDX-License-Identifier: MIT
// Wayland gives no program the keys typed into another, so there is no key stream to call
// the hook procedure with: the compositor runs `Quiller --hotkey NAME` for each hot key
// instead, and that reaches the main window directly. The host keeps the installations, so
// that whether the hook is installed (enabled, no sheet open, no expansion running) still
// decides whether a hot key counts, and its typing tracker never knows a word: expansion
// selects the word before the caret instead.
#include "platform/KeyboardHookHost.h"
#include "platform/TypingTracker.h"
#include "platform/wayland/WaylandFactories.h"

#include <mutex>
#include <set>

namespace platform::wayland {
namespace {

class InProcessHookHost : public KeyboardHookHost
{
public:
    std::optional<std::uint32_t> install(KeyboardHookProc procedure) override
    {
        if (!procedure)
            return std::nullopt;
        std::lock_guard lock(m_mutex);
        const std::uint32_t handle = ++m_lastHandle;
        m_installed.insert(handle);
        return handle;
    }

    bool remove(std::uint32_t handle) override
    {
        std::lock_guard lock(m_mutex);
        return m_installed.erase(handle) > 0;
    }

    void release() override { m_typing.interrupted(); }

    TypingTracker& typing() override { return m_typing; }

private:
    std::mutex m_mutex;
    std::uint32_t m_lastHandle = 0;
    std::set<std::uint32_t> m_installed;
    TypingTracker m_typing;
};

} // namespace

std::unique_ptr<KeyboardHookHost> createKeyboardHookHost()
{
    return std::make_unique<InProcessHookHost>();
}

} // namespace platform::wayland

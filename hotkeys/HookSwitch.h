// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>

namespace hotkeys {

using HookHandle = std::uint32_t;

// Installs and removes the system-wide keyboard hook for HookSwitch.
class HookBackend
{
public:
    virtual ~HookBackend() = default;
    // A new handle for every installation; nullopt when the hook could not be installed.
    virtual std::optional<HookHandle> install() = 0;
    virtual void remove(HookHandle handle) = 0;
    // The hook stays off until the user switches it on again (or for good): let go of what
    // a removal may keep for a quick reinstallation.
    virtual void release() {}
    // What the installation covers changed (the hot keys switched on): follow it.
    virtual void refresh() {}
};

// Decides when the keyboard hook is installed. Every open sheet and every expansion
// suspends it, the tray toggle disables it; it is installed again only when nothing holds it
// off, so nested sheets never leave two hooks installed or none.
class HookSwitch
{
public:
    explicit HookSwitch(HookBackend* backend = nullptr) : m_backend(backend) {}
    HookSwitch(const HookSwitch&) = delete;
    HookSwitch& operator=(const HookSwitch&) = delete;

    void setBackend(HookBackend* backend) { m_backend = backend; }

    // First installation at start-up; returns its handle.
    std::optional<HookHandle> start();
    // Removes the hook for good (shut-down).
    void stop();

    void suspend();
    void resume();
    void setEnabled(bool enabled);
    // The hot keys were changed: an installed hook follows them.
    void refresh();

    bool enabled() const { return m_enabled; }
    bool installed() const { return m_handle.has_value(); }
    std::optional<HookHandle> handle() const { return m_handle; }
    std::optional<HookHandle> firstHandle() const { return m_firstHandle; }

private:
    void update();

    HookBackend* m_backend;
    std::optional<HookHandle> m_handle;
    std::optional<HookHandle> m_firstHandle;
    int m_suspensions = 0;
    bool m_enabled = true;
    bool m_running = false;
};

} // namespace hotkeys

// SPDX-License-Identifier: MIT
#include "hotkeys/HookSwitch.h"

namespace hotkeys {

std::optional<HookHandle> HookSwitch::start()
{
    m_running = true;
    update();
    // Only the first handle ever installed is kept here; if the first start fails to install, a
    // later start can still fill it.
    if (!m_firstHandle)
        m_firstHandle = m_handle;
    return m_handle;
}

void HookSwitch::stop()
{
    m_running = false;
    update();
}

void HookSwitch::suspend()
{
    ++m_suspensions;
    update();
}

void HookSwitch::resume()
{
    // A resume with no matching suspend is ignored, so the count never goes below zero.
    if (m_suspensions > 0)
        --m_suspensions;
    update();
}

void HookSwitch::setEnabled(bool enabled)
{
    m_enabled = enabled;
    update();
}

void HookSwitch::refresh()
{
    // Only an installed hook is refreshed; a hook installed later picks up the current hot keys
    // when it is installed.
    if (m_backend && m_handle)
        m_backend->refresh();
}

void HookSwitch::update()
{
    // For example, two nested sheets suspend twice; the first resume leaves the count at 1, so the
    // hook stays off until the second resume.
    const bool wanted = m_running && m_enabled && m_suspensions == 0;
    // Without a backend, the state still changes; setBackend does not call update, so the next
    // state change applies it.
    if (!m_backend)
        return;
    // A failed install leaves m_handle empty, so the next update tries to install again.
    if (wanted && !m_handle)
        m_handle = m_backend->install();
    else if (!wanted && m_handle) {
        m_backend->remove(*m_handle);
        m_handle.reset();
    }
    // Switched off, not merely suspended for a moment: nothing is kept reading the keys.
    if (!m_enabled || !m_running)
        m_backend->release();
}

} // namespace hotkeys

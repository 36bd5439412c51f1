// SPDX-License-Identifier: MIT
#include "hotkeys/ForegroundMemory.h"

#include <utility>

namespace hotkeys {

// std::exchange stores the sheet's window and keeps the memory from before in m_outer in a single
// step.
ForegroundMemory::SheetScope::SheetScope(ForegroundMemory& memory, std::optional<WindowId> window)
    : m_memory(memory), m_outer(std::exchange(memory.m_remembered, window))
{
}

ForegroundMemory::SheetScope::~SheetScope()
{
    // Puts the outer memory back, whatever the sheet remembered or forgot while it ran.
    m_memory.m_remembered = m_outer;
}

std::optional<ForegroundMemory::WindowId> ForegroundMemory::current() const
{
    // With no source set there is no current window, so remember() then clears the memory.
    return m_source ? m_source->active() : std::nullopt;
}

void ForegroundMemory::remember()
{
    m_remembered = current();
}

bool ForegroundMemory::restore()
{
    if (!m_source || !m_remembered)
        return false;
    // When the remembered window is already in front, this returns true without asking the source
    // to activate it.
    if (m_source->active() == m_remembered)
        return true;
    return m_source->activate(*m_remembered);
}

ForegroundMemory::SheetScope ForegroundMemory::forSheet(bool byHotKey)
{
    // A sheet opened from the menu still gets a scope, one that clears the memory while it runs.
    return SheetScope(*this, byHotKey ? current() : std::nullopt);
}

} // namespace hotkeys

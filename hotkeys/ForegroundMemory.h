// SPDX-License-Identifier: MIT
#pragma once

#include "platform/ForegroundWindow.h"

#include <optional>

namespace hotkeys {

// The window the user was in when a hot key opened a sheet: the one place that remembers it,
// so that the sheet can give the foreground back there (on cancel, after a paste) and no
// other sheet finds it later. A sheet opened from the tray menu remembers none.
class ForegroundMemory
{
public:
    using WindowId = platform::ForegroundWindow::WindowId;

    // What a sheet may give the foreground back to, while it runs; the memory from before
    // comes back when the sheet ends, so that a sheet opened inside another leaves the
    // outer one's window as it was.
    class SheetScope
    {
    public:
        SheetScope(ForegroundMemory& memory, std::optional<WindowId> window);
        ~SheetScope();
        SheetScope(const SheetScope&) = delete;
        SheetScope& operator=(const SheetScope&) = delete;

    private:
        ForegroundMemory& m_memory;
        std::optional<WindowId> m_outer;
    };

    // The desktop's foreground window service; not owned. None: nothing is remembered.
    void setSource(platform::ForegroundWindow* foreground) { m_source = foreground; }

    // A hot key was pressed: remembers the window the user is in now.
    void remember();
    void forget() { m_remembered.reset(); }
    const std::optional<WindowId>& remembered() const { return m_remembered; }
    // Gives the foreground back to the remembered window (asking only when another window
    // has it); false when no window is remembered.
    bool restore();

    // For a sheet about to run: opened by a hot key it remembers the window the user is in,
    // opened from the menu it remembers none.
    [[nodiscard]] SheetScope forSheet(bool byHotKey);

private:
    std::optional<WindowId> current() const;

    platform::ForegroundWindow* m_source = nullptr;
    std::optional<WindowId> m_remembered;
};

} // namespace hotkeys

// SPDX-License-Identifier: MIT
#pragma once

#include "widgets/SheetKind.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace base {
struct Preferences;
}
namespace hotkeys {
class HookSwitch;
}

namespace host {

// What a subsystem uses of the shell, and nothing more: the shell implements it, and each
// subsystem's set-up receives it once the main window exists and the hook is installed.
class SubsystemHost
{
public:
    // A handler for one of the hook's messages.
    using MessageHandler = std::function<void(std::uintptr_t wParam, std::intptr_t lParam)>;

    virtual ~SubsystemHost() = default;

    // The preferences, read live: the Properties dialog may change them at any time.
    virtual base::Preferences& preferences() = 0;
    // Where the program keeps its files.
    virtual const std::string& currentDirectory() const = 0;

    // The tray toggle: while disabled the hot keys do nothing.
    virtual bool enabled() const = 0;
    // True once the user asked to quit; open sheets then close themselves.
    virtual bool quitRequested() const = 0;
    // The keyboard hook's switch: suspended around synthesised input.
    virtual hotkeys::HookSwitch& hook() = 0;

    // The sheets are built by their own subsystems and opened by the shell, from the tray
    // menu or by a hot key.
    virtual void setSheetRunner(widgets::SheetKind kind, widgets::SheetRunner runner) = 0;
    virtual bool sheetOpen(widgets::SheetKind kind) const = 0;
    virtual void openSheetByHotKey(widgets::SheetKind kind) = 0;

    // Hands one of the hook's messages to the subsystem in place of the shell's own handling.
    virtual void setMessageHandler(unsigned message, MessageHandler handler) = 0;
    // The resolve hot key: the shell calls resolver while enabled and shows the found icon
    // when it returns true.
    virtual void setResolver(std::function<bool()> resolver) = 0;
    // A passing warning at the tray icon.
    virtual void showTrayTip(const std::string& text) = 0;

    // The window the user was in when a hot key opened the sheet that is running; none for a
    // sheet opened from the tray menu.
    virtual std::optional<std::uint64_t> previousForeground() const = 0;
    // Gives the foreground back to that window, if there is one.
    virtual bool RestoreForeground() = 0;

    // Called when the user chose another data file; previous is the one before.
    virtual void onDataFileChanged(std::function<void(const std::string& previous)> handler) = 0;
    // Called when the user switched auto-save of the clipboard on or off.
    virtual void onAutoSaveSwitched(std::function<void(bool on)> handler) = 0;
    // Called when the user clicked the tray icon or opened its menu.
    virtual void onTrayActivated(std::function<void()> handler) = 0;
    // Run in this order right after the event loop ends, before the hook is removed.
    virtual void addShutdownStep(std::function<void()> step) = 0;
};

} // namespace host

// SPDX-License-Identifier: MIT
#pragma once

// Message numbers shared by the hook library and the main program. The two are built
// separately and agree on these numbers only, so they never change.
namespace hook {

constexpr unsigned kWmUser = 0x400;

constexpr unsigned WM_HOOK_MOUSE = 0x41B;     // a mouse button went down outside the main window
constexpr unsigned WM_HOOK_SHORTCUT = 0x41D;  // Ctrl+S
constexpr unsigned WM_SYSTRAY_NOTIFY = 0x41E; // the tray icon's callback (not posted by the hook)
constexpr unsigned WM_HOOK_COPY = 0x41F;      // Ctrl+C, Ctrl+Shift+C, Ctrl+Insert
// Ctrl+Shift (lParam 0) or Ctrl+Alt (lParam 1) pressed and released with no other key
constexpr unsigned WM_HOOK_PASTE = 0x420;
constexpr unsigned WM_CLOSE_SPLASH = 0x421; // the splash asks to be hidden (not posted by the hook)
constexpr unsigned WM_HOOK_CTRL_U = 0x423;
constexpr unsigned WM_HOOK_CTRL_J = 0x424;
constexpr unsigned WM_HOOK_CTRL_Y = 0x425;
constexpr unsigned WM_HOOK_CTRL_T = 0x426;
constexpr unsigned WM_HOOK_RESOLVE = 0x427;   // Ctrl+back-quote: expand the word before the caret
constexpr unsigned WM_HOOK_SHORTCUTS = 0x428; // Ctrl+comma
constexpr unsigned WM_HOOK_SOURCES = 0x429;   // Ctrl+full-stop
constexpr unsigned WM_HOOK_CTRL_ENTER = 0x42A;
constexpr unsigned WM_HOOK_ENVIRONMENTS = 0x42B; // Ctrl+slash

} // namespace hook

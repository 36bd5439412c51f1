// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The two hook procedures of libqxhook.so, with C linkage.
extern "C" {
long KeyboardProc(int code, std::uintptr_t wParam, std::intptr_t lParam);
long MouseHookProc(int code, std::uintptr_t wParam, std::intptr_t lParam);
}

namespace hook {

// What MouseHookProc's lParam points to: the window under the click, as the host knows it.
struct MouseHookInfo
{
    std::uint32_t window = 0;
};

constexpr unsigned kWmLButtonDown = 0x201;
constexpr unsigned kWmRButtonDown = 0x204;
constexpr unsigned kWmNcLButtonDown = 0xA1;
constexpr unsigned kWmNcRButtonDown = 0xA4;

} // namespace hook

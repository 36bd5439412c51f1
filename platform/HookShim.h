// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

// The few desktop services the hook library uses, and nothing else: post a message to a
// window, the asynchronous key state, read the shared record, call the next hook. Built as
// a shared library of its own (libqxshim.so), so that the hook host and the hook library
// see the same key state.
namespace platform::hookshim {

// The modifier and key state of the desktop at one keystroke, by virtual key.
struct KeyState
{
    std::array<bool, 256> down{};
};

// Queues a message for the window; never waits for it to be handled. A message that cannot be
// sent (no window, no display) is dropped: the hook has nobody to tell.
void postMessage(std::uint32_t window, unsigned message, std::uintptr_t wParam,
                 std::intptr_t lParam);
// The key's state at the keystroke being handled: kKeyDown (0x8000) set while it is down.
short asyncKeyState(int virtualKey);
// Copies the named shared record of the current user into out. False when it does not exist
// or is shorter than size.
bool readRecord(const char* name, void* out, std::size_t size);
// Hands the keystroke on along the chain; the host has no chain behind a procedure.
long callNextHook(std::uint32_t hook, int code, std::uintptr_t wParam, std::intptr_t lParam);

// For the program's own window: messages posted to it from this process are handed to
// deliver on the posting thread instead of travelling through the desktop, which saves a
// round trip through the server and a hop through the toolkit's event thread. deliver must
// only queue the message. An empty deliver removes the window's entry.
using LocalDelivery =
    std::function<void(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)>;
void setLocalDelivery(std::uint32_t window, LocalDelivery deliver);

// For the hook host: the key state that asyncKeyState reports on the calling thread.
void setThreadKeyState(const KeyState* state);

} // namespace platform::hookshim

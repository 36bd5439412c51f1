// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <vector>

namespace platform {

// Keystrokes sent to the focused application as if typed, in virtual keys mapped through the
// current keyboard layout.
class SyntheticKeys
{
public:
    virtual ~SyntheticKeys() = default;

    // Releases every modifier the user still holds (Ctrl, Shift, Alt, AltGr, Super), so that
    // what follows is not typed over them. Returns the virtual keys it released.
    virtual std::vector<int> releaseHeldModifiers() = 0;
    // Asks already which modifiers are held, for a releaseHeldModifiers() soon after: the
    // question travels while the caller does other work, so that the release need not wait
    // for its answer.
    virtual void askHeldModifiers() {}
    // One key event; false when the key has no place on the current layout.
    virtual bool key(int virtualKey, bool down) = 0;
    // Hands every queued event to the desktop, in order, and returns once it has them.
    virtual void flush() = 0;
    // Hands every queued event to the desktop, in order, without waiting for it.
    virtual void send() { flush(); }

    // Down and up of one key; nothing when the key has no place on the current layout.
    void tap(int virtualKey)
    {
        if (key(virtualKey, true))
            key(virtualKey, false);
    }
};

std::unique_ptr<SyntheticKeys> createSyntheticKeys();

} // namespace platform

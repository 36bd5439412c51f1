// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Clipboard.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// The user's clipboard as read when it last changed, so that a save at the hot key needs not
// ask its owner again. A kept snapshot answers only while nothing can have changed since it
// was read: the same owner, and not one owner change noticed since. Anything else (our own
// content, content too large to hold on to, content marked secret, a read that was not whole
// or that an owner change overlapped) is not kept, and the caller reads the owner as before.
class ClipboardSnapshotCache
{
public:
    // Which ownership the clipboard is in: its owner window (0: none) and the count of owner
    // changes noticed so far, ours included. Two reads see the same content only when both
    // are equal: an owner may take the clipboard again with the same window.
    struct Ownership
    {
        std::uint64_t owner = 0;
        std::uint64_t changes = 0;
        bool operator==(const Ownership&) const = default;
    };

    // What is held on to between changes. Larger contents are read again at the hot key.
    static constexpr std::size_t kKeptLimit = 4u * 1024u * 1024u;

    // The bytes a snapshot holds, all its formats and its text.
    static std::size_t sizeOf(const ClipboardSnapshot& snapshot);
    // The owner marks the content secret (password managers do): it is never held on to.
    static bool markedSecret(const ClipboardSnapshot& snapshot);

    // Keeps a snapshot read while the clipboard was in `before` and still in `after` (as
    // noticed once the read ended). False, and the kept one is dropped, when it may not be
    // kept. ours: the owner is this program.
    bool keep(ClipboardSnapshot snapshot, Ownership before, Ownership after, bool ours);
    // The kept snapshot when the clipboard is still in the ownership it was read in.
    std::optional<ClipboardSnapshot> current(Ownership now, bool ownedByUs) const;
    bool holds() const { return m_snapshot.has_value(); }
    void drop() { m_snapshot.reset(); }

private:
    std::optional<ClipboardSnapshot> m_snapshot;
    Ownership m_ownership;
};

} // namespace platform

// SPDX-License-Identifier: MIT
#include "platform/ClipboardSnapshotCache.h"

#include <algorithm>

namespace platform {

std::size_t ClipboardSnapshotCache::sizeOf(const ClipboardSnapshot& snapshot)
{
    // Adds the text's size to each format's name and data sizes, with no container overhead: text
    // of size 10 plus one format with a name of size 9 holding 100 bytes gives 119.
    std::size_t bytes = snapshot.text.size();
    for (const auto& [name, data] : snapshot.formats)
        bytes += name.size() + static_cast<std::size_t>(data.size());
    return bytes;
}

bool ClipboardSnapshotCache::markedSecret(const ClipboardSnapshot& snapshot)
{
    return std::any_of(snapshot.formats.begin(), snapshot.formats.end(), [](const auto& format) {
        // Only the password-manager hint format with the value "secret", surrounding whitespace
        // trimmed, counts; any other value of that hint leaves the snapshot keepable.
        return format.first == "x-kde-passwordManagerHint" && format.second.trimmed() == "secret";
    });
}

bool ClipboardSnapshotCache::keep(ClipboardSnapshot snapshot, Ownership before, Ownership after,
                                  bool ours)
{
    // Every call drops the snapshot kept so far, so a refused one leaves nothing kept rather than
    // an older one that no longer matches.
    m_snapshot.reset();
    // An owner change during the read: the formats may come from two contents.
    if (before != after || before.owner == 0 || ours)
        return false;
    if (!snapshot.hadOwner || !snapshot.complete || sizeOf(snapshot) > kKeptLimit ||
        markedSecret(snapshot))
        return false;
    m_snapshot = std::move(snapshot);
    m_ownership = before;
    return true;
}

std::optional<ClipboardSnapshot> ClipboardSnapshotCache::current(Ownership now,
                                                                 bool ownedByUs) const
{
    if (!m_snapshot || ownedByUs || now != m_ownership)
        return std::nullopt;
    return m_snapshot;
}

} // namespace platform

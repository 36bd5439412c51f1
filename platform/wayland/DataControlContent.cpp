// SPDX-License-Identifier: MIT
// What the program asks of the clipboard over data control: reads of another program's content
// within the deadline and the size limit, our own content set and given back, and the waits.
#include "platform/Logging.h"
#include "platform/wayland/DataControlClipboard.h"
#include "platform/wayland/PipeTransfers.h"
#include "platform/wayland/SelectionFormats.h"

#include <algorithm>

namespace platform::wayland {
namespace {

using Clock = DataControlClipboard::Clock;

} // namespace

// Builds the reason a read was given up, logs it and returns it. The size is in whole MiB, rounded
// down by the shift: a limit of 8388608 bytes shows as 8. The time shown is measured at this call,
// from the moment the read began.
std::string DataControlClipboard::report(bool tooLarge, Clock::time_point start) const
{
    std::string why;
    if (tooLarge)
        why = "the clipboard holds more than " + std::to_string(kSnapshotLimit >> 20) + " MiB";
    else
        why = "the clipboard's owner did not send its content in time (given up after " +
              std::to_string(
                  std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start)
                      .count()) +
              " ms)";
    qCWarning(lcClipboard).noquote()
        << "gave up reading the clipboard:" << QString::fromStdString(why);
    return why;
}

std::string DataControlClipboard::text()
{
    // A foreign selection marked secret yields empty text here, because read() does not decode it;
    // our own content yields its text even when marked.
    return read().text;
}

bool DataControlClipboard::markedSecret()
{
    return read().secret;
}

ClipboardText DataControlClipboard::read()
{
    ClipboardText result;
    // Our own content is answered from memory, with no pipe and no round trip through the
    // compositor.
    if (const auto own = ownContent()) {
        result.text = own->text;
        for (const auto& [type, data] : own->formats)
            if (type == formats::kPasswordHint && formats::isSecret(data))
                result.secret = true;
        return result;
    }
    std::vector<std::string> offered;
    std::uint64_t number = 0;
    // The selection is ours or empty: nothing to read.
    if (!foreignTypes(offered, number))
        return result;
    const Clock::time_point start = Clock::now();
    // Empty when the offer has no text type. Then only the hint, if any, is read.
    const std::string textType = formats::preferredText(offered);
    const bool hinted =
        std::find(offered.begin(), offered.end(), formats::kPasswordHint) != offered.end();
    // The order matters below: the hint, when offered, comes first so it is data[0], and the text
    // type comes last so it is data.back(). With only a text type both name the same pipe, but
    // data[0] is only looked at when hinted.
    std::vector<std::string> types;
    if (hinted)
        types.push_back(formats::kPasswordHint);
    if (!textType.empty())
        types.push_back(textType);
    if (types.empty())
        return result;
    const std::vector<int> fds = receive(number, types);
    // The selection changed meanwhile: read what it is now.
    if (fds.empty())
        return read();
    // The deadline counts from start, so the time spent setting up the pipes is part of it.
    const PipeReads reads = readPipes(fds, start + kReadDeadline, kSnapshotLimit);
    if (!reads.whole()) {
        result.complete = false;
        result.why = report(reads.tooLarge, start);
        return result;
    }
    // Secret content is never decoded: its text stays empty.
    result.secret = hinted && formats::isSecret(reads.data[0]);
    if (!result.secret && !textType.empty())
        result.text = formats::decodeText(textType, reads.data.back());
    return result;
}

ClipboardSnapshot DataControlClipboard::save()
{
    ClipboardSnapshot snapshot;
    if (const auto own = ownContent()) {
        snapshot.hadOwner = true;
        snapshot.text = own->text;
        snapshot.formats = own->formats;
        return snapshot;
    }
    std::vector<std::string> offered;
    std::uint64_t number = 0;
    if (!foreignTypes(offered, number))
        return snapshot;
    // Set before reading, so a snapshot that fails still says there was an owner.
    snapshot.hadOwner = true;
    const Clock::time_point start = Clock::now();
    std::vector<std::string> types;
    // Our own marks are left out and each type is read once, even if offered twice.
    for (const std::string& type : offered)
        if (!formats::isOwnMark(type) && std::find(types.begin(), types.end(), type) == types.end())
            types.push_back(type);
    const std::vector<int> fds = receive(number, types);
    // The selection changed meanwhile: save what it is now.
    if (fds.empty() && !types.empty())
        return save();
    const PipeReads reads = readPipes(fds, start + kReadDeadline, kSnapshotLimit);
    if (!reads.whole()) {
        snapshot.complete = false;
        snapshot.why = report(reads.tooLarge, start);
        return snapshot;
    }
    const std::string textType = formats::preferredText(types);
    // readPipes keeps the order of fds, so data[i] belongs to types[i]. A type whose pipe could
    // not be made gets empty data.
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (types[i] == textType)
            snapshot.text = formats::decodeText(textType, reads.data[i]);
        snapshot.formats.emplace_back(types[i], reads.data[i]);
    }
    return snapshot;
}

bool DataControlClipboard::setText(const std::string& text, Clipboard::Content content)
{
    auto offer = std::make_shared<Offered>();
    offer->text = text;
    const QByteArray bytes = QByteArray::fromStdString(text);
    // The same bytes are offered under every text type.
    for (const std::string& type : formats::textTypes())
        offer->formats.emplace_back(type, bytes);
    if (content == Clipboard::Content::Transient)
        offer->formats.emplace_back(formats::kPasswordHint, QByteArray("secret"));
    return own(std::move(offer));
}

bool DataControlClipboard::restore(const ClipboardSnapshot& snapshot)
{
    // Only what was read whole can be given back: anything else would replace the user's
    // content with part of it.
    if (!snapshot.complete)
        return false;
    // The selection had no owner, so giving it back means letting go of ours.
    if (!snapshot.hadOwner)
        return disown();
    auto offer = std::make_shared<Offered>();
    offer->text = snapshot.text;
    // Without formats of its own, the snapshot is given back as its text under every text type.
    if (snapshot.textOnly || snapshot.formats.empty()) {
        const QByteArray bytes = QByteArray::fromStdString(snapshot.text);
        for (const std::string& type : formats::textTypes())
            offer->formats.emplace_back(type, bytes);
    } else {
        offer->formats = snapshot.formats;
    }
    return own(std::move(offer));
}

bool DataControlClipboard::ownedByUs() const
{
    std::lock_guard lock(m_mutex);
    return m_owned;
}

Clipboard::Serial DataControlClipboard::foreignOwnerChanges() const
{
    std::lock_guard lock(m_mutex);
    return m_foreignChanges;
}

bool DataControlClipboard::waitForForeignOwner(Serial since, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // The predicate covers spurious wakeups. The result is false when the timeout passes with no
    // change after since.
    return m_changed.wait_for(lock, timeout, [&] { return m_foreignChanges > since; });
}

// True once our content was fetched at least once and no further fetch came for quiet. With quiet
// 200 ms and a last fetch at 1000 ms, it returns at 1200 ms unless a later fetch moves that on. At
// the deadline it reports whether any fetch happened at all.
bool DataControlClipboard::waitForFetched(std::chrono::milliseconds quiet,
                                          std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto now = Clock::now();
        if (m_fetches > 0 && now - m_lastFetch >= quiet)
            return true;
        if (now >= deadline)
            return m_fetches > 0;
        // With a fetch seen, it sleeps until the earlier of the deadline and the end of the quiet
        // period. A notification wakes it early, and the loop checks again.
        const auto until = m_fetches > 0 ? std::min(deadline, m_lastFetch + quiet) : deadline;
        m_changed.wait_until(lock, until);
    }
}

} // namespace platform::wayland

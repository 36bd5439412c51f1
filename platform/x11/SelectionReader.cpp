// SPDX-License-Identifier: MIT
#include "platform/Logging.h"
#include <QString>

#include "platform/x11/SelectionOffer.h"
#include "platform/x11/SelectionReader.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <poll.h>
#include <set>
#include <sstream>

namespace platform::x11 {
namespace {

using namespace std::chrono_literals;

// Bytes per second of a transfer that earns itself more time than the read deadline.
constexpr double kFastTransfer = 32.0 * 1024 * 1024;
constexpr auto kReadDeadlineCap = 3s;
constexpr auto kReadDeadline = Clipboard::kReadDeadline;

} // namespace

SelectionReader::Clock::time_point SelectionReader::ReadSession::deadline() const
{
    const auto earned = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(bytes) / kFastTransfer));
    return start + std::min<Clock::duration>(kReadDeadline + earned, kReadDeadlineCap);
}

SelectionReader::SelectionReader(const Atoms& atoms)
    : m_atoms(atoms), m_display(DisplayHandle::open())
{
    if (!m_display)
        return;
    Display* display = m_display.get();
    XSetWindowAttributes attributes{};
    m_window = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, CopyFromParent,
                             InputOnly, CopyFromParent, 0, &attributes);
    XSelectInput(display, m_window, PropertyChangeMask);
    int errorBase = 0;
    int fixesEventBase = 0;
    if (XFixesQueryExtension(display, &fixesEventBase, &errorBase)) {
        m_fixesEventBase = fixesEventBase;
        XFixesSelectSelectionInput(display, m_window, m_atoms.clipboard,
                                   XFixesSetSelectionOwnerNotifyMask |
                                       XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
    }
    for (std::size_t i = 0; i < m_properties.size(); ++i)
        m_properties[i] =
            XInternAtom(display, ("_SCRIVLET_SELECTION_" + std::to_string(i)).c_str(), False);
    XSync(display, False);
}

std::string SelectionReader::text()
{
    std::lock_guard lock(m_mutex);
    const Window owner = XGetSelectionOwner(m_display.get(), m_atoms.clipboard);
    if (owner == None)
        return {};
    ReadSession session{Clock::now()};
    std::string text = readText(session, nullptr);
    if (!session.whole()) {
        report(session, owner);
        return {};
    }
    return text;
}

ClipboardText SelectionReader::read()
{
    ClipboardText result;
    std::lock_guard lock(m_mutex);
    const Window owner = XGetSelectionOwner(m_display.get(), m_atoms.clipboard);
    if (owner == None)
        return result;
    // A kept snapshot is never of secret content.
    if (std::optional<ClipboardSnapshot> kept =
            m_kept.current(ownership(owner), owner == m_ownWindow)) {
        result.text = std::move(kept->text);
        return result;
    }
    ReadSession session{Clock::now()};
    const std::vector<Atom> targets = readTargets(session);
    if (std::find(targets.begin(), targets.end(), m_atoms.passwordHint) != targets.end()) {
        const auto hint = convert(m_atoms.passwordHint, session);
        result.secret = hint && hint->data.trimmed() == "secret";
    }
    if (!result.secret && session.whole())
        result.text = readText(session, targets.empty() ? nullptr : &targets);
    if (!session.whole()) {
        result = ClipboardText{};
        result.complete = false;
        result.why = report(session, owner);
    }
    return result;
}

ClipboardSnapshotCache::Ownership SelectionReader::ownership(Window owner)
{
    // The notices come in the order the server made them, before any reply that followed:
    // after a round trip, every change up to it is in the queue.
    XEvent notice;
    while (m_fixesEventBase >= 0 &&
           XCheckTypedEvent(m_display.get(), m_fixesEventBase + XFixesSelectionNotify, &notice))
        ++m_ownerChanges;
    return {static_cast<std::uint64_t>(owner), m_ownerChanges};
}

ClipboardSnapshot SelectionReader::save()
{
    std::lock_guard lock(m_mutex);
    const Window owner = XGetSelectionOwner(m_display.get(), m_atoms.clipboard);
    const ClipboardSnapshotCache::Ownership before = ownership(owner);
    if (owner == None)
        return {};
    if (m_fixesEventBase >= 0) {
        if (std::optional<ClipboardSnapshot> kept = m_kept.current(before, owner == m_ownWindow)) {
            qCDebug(lcClipboard) << "the clipboard saved from the snapshot kept since its change";
            return std::move(*kept);
        }
    }
    ReadSession session{Clock::now()};
    ClipboardSnapshot snapshot = readWhole(owner, session);
    if (m_fixesEventBase >= 0) {
        const ClipboardSnapshotCache::Ownership after = ownership(owner);
        if (snapshot.complete &&
            ClipboardSnapshotCache::sizeOf(snapshot) <= ClipboardSnapshotCache::kKeptLimit)
            m_kept.keep(snapshot, before, after, owner == m_ownWindow);
        if (before == after)
            m_lastRead = before;
    }
    return snapshot;
}

bool SelectionReader::keepSnapshot()
{
    std::lock_guard lock(m_mutex);
    if (m_fixesEventBase < 0)
        return false;
    const Window owner = XGetSelectionOwner(m_display.get(), m_atoms.clipboard);
    const ClipboardSnapshotCache::Ownership before = ownership(owner);
    const bool ours = owner == m_ownWindow;
    if (m_kept.current(before, ours))
        return true;
    // This content has been read to its end already (by a save): reading it again would only
    // cost its owner another transfer.
    if (m_lastRead && *m_lastRead == before)
        return false;
    if (owner == None || ours) {
        m_kept.drop();
        return false;
    }
    // Content too large to hold on to is not read to its end here: the save at the hot key
    // reads it as it always did.
    ReadSession session{Clock::now()};
    session.limit = ClipboardSnapshotCache::kKeptLimit;
    session.quiet = true;
    ClipboardSnapshot snapshot = readWhole(owner, session);
    const ClipboardSnapshotCache::Ownership after = ownership(owner);
    if (before == after)
        m_lastRead = before;
    const bool kept = m_kept.keep(std::move(snapshot), before, after, ours);
    qCDebug(lcClipboard) << (kept ? "kept a snapshot of the clipboard's new content"
                                  : "the clipboard's new content is not kept");
    return kept;
}

// Every format the owner offers, within the session; an incomplete snapshot (no formats, no
// text, and why) when it ends early.
ClipboardSnapshot SelectionReader::readWhole(Window owner, ReadSession& session)
{
    ClipboardSnapshot snapshot;
    snapshot.hadOwner = true;
    const std::vector<Atom> targets = readTargets(session);
    std::optional<std::string> utf8;
    std::optional<std::string> latin1;
    std::set<Atom> seen;
    for (Atom target : targets) {
        if (!session.whole())
            break;
        if (m_atoms.isMeta(target) || !seen.insert(target).second)
            continue;
        auto data = convert(target, session);
        if (!data || data->format != 8)
            continue;
        if (target == m_atoms.utf8 || target == m_atoms.textPlainUtf8)
            utf8 = utf8 ? utf8 : std::optional(data->data.toStdString());
        else if (target == m_atoms.string)
            latin1 = latin1ToUtf8(data->data);
        snapshot.formats.emplace_back(nameOf(target), std::move(data->data));
    }
    if (utf8)
        snapshot.text = *utf8;
    else if (latin1)
        snapshot.text = *latin1;
    else if (targets.empty() && session.whole()) {
        // An owner from before TARGETS: what it has is its text.
        snapshot.text = readText(session, nullptr);
        snapshot.textOnly = !snapshot.text.empty();
    }
    if (!session.whole()) {
        snapshot.complete = false;
        snapshot.formats.clear();
        snapshot.text.clear();
        // Only what the user waits for is worth a warning.
        snapshot.why = session.quiet ? std::string() : report(session, owner);
    }
    return snapshot;
}

std::string SelectionReader::atomName(Atom atom)
{
    std::lock_guard lock(m_mutex);
    return nameOf(atom);
}

Atom SelectionReader::intern(const std::string& name)
{
    std::lock_guard lock(m_mutex);
    return XInternAtom(m_display.get(), name.c_str(), False);
}

std::string SelectionReader::nameOf(Atom atom)
{
    if (const auto known = m_names.find(atom); known != m_names.end())
        return known->second;
    char* name = XGetAtomName(m_display.get(), atom);
    std::string result = name ? name : "";
    if (name) {
        XFree(name);
        m_names.emplace(atom, result);
    }
    return result;
}

// The manager fetches every format from the serving side, which must still run meanwhile.
void SelectionReader::handOverToManager()
{
    std::lock_guard lock(m_mutex);
    Display* display = m_display.get();
    const Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    if (XGetSelectionOwner(display, manager) == None)
        return;
    XConvertSelection(display, manager, m_atoms.saveTargets, m_atoms.property, m_window,
                      CurrentTime);
    XFlush(display);
    XEvent event;
    const bool saved = waitFor(SelectionNotify, event, Clock::now() + 2s,
                               [&](const XEvent& e) { return e.xselection.selection == manager; });
    qCInfo(lcClipboard) << (saved ? "the clipboard manager took the clipboard"
                                  : "the clipboard manager did not answer");
}

// Waits for an event of that type on the reader window that matches; false at deadline.
template <typename Match>
bool SelectionReader::waitFor(int type, XEvent& event, Clock::time_point deadline, Match match)
{
    Display* display = m_display.get();
    for (;;) {
        while (XCheckTypedWindowEvent(display, m_window, type, &event)) {
            if (match(event))
                return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(std::max<long long>(1, left.count())));
    }
}

std::optional<SelectionReader::Received> SelectionReader::readProperty(Atom property, bool remove)
{
    Display* display = m_display.get();
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, m_window, property, 0, LONG_MAX / 4, remove ? True : False,
                           AnyPropertyType, &type, &format, &count, &after, &data) != Success)
        return std::nullopt;
    x11::XPtr<unsigned char> owned(data);
    Received received;
    received.type = type;
    received.format = format;
    // Xlib hands 32-bit items over as longs.
    const std::size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
    if (data && count > 0)
        received.data =
            QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count * unit));
    return received;
}

// The formats the owner offers; empty when it offers no list.
std::vector<Atom> SelectionReader::readTargets(ReadSession& session)
{
    std::vector<Atom> targets;
    if (auto list = convert(m_atoms.targets, session); list && list->type == XA_ATOM) {
        const auto* atoms = reinterpret_cast<const Atom*>(list->data.constData());
        targets.assign(atoms, atoms + list->data.size() / static_cast<int>(sizeof(Atom)));
    }
    return targets;
}

// The text in the first text format that the owner has (of those offered, when known).
std::string SelectionReader::readText(ReadSession& session, const std::vector<Atom>* offered)
{
    auto has = [&](Atom target) {
        return !offered || std::find(offered->begin(), offered->end(), target) != offered->end();
    };
    for (Atom target : {m_atoms.utf8, m_atoms.textPlainUtf8, m_atoms.string}) {
        if (!session.whole())
            return {};
        if (!has(target))
            continue;
        if (auto data = convert(target, session); data && data->format == 8)
            return target == m_atoms.string ? latin1ToUtf8(data->data) : data->data.toStdString();
    }
    return {};
}

// Logs why a read ended early and who owned the clipboard; returns the reason in words.
std::string SelectionReader::report(const ReadSession& session, Window owner)
{
    const std::string who = describeOwner(owner);
    std::string why;
    if (session.tooLarge)
        why = "the clipboard holds more than " + std::to_string(session.limit >> 20) + " MiB";
    else
        why = "the clipboard's owner did not send its content in time (given up after " +
              std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() -
                                                                                   session.start)
                                 .count()) +
              " ms)";
    qCWarning(lcClipboard).noquote()
        << "gave up reading the clipboard:" << QString::fromStdString(why) << "- owner"
        << QString::fromStdString(who);
    return why;
}

// The owner's window and, where it tells them, its program and process.
std::string SelectionReader::describeOwner(Window owner)
{
    Display* display = m_display.get();
    std::ostringstream out;
    out << "window 0x" << std::hex << owner << std::dec;
    x11::XErrorTrap trap(display);
    XClassHint hint{};
    if (XGetClassHint(display, owner, &hint)) {
        out << " (" << (hint.res_class ? hint.res_class : "")
            << (hint.res_name ? std::string(", ") + hint.res_name : std::string()) << ")";
        if (hint.res_name)
            XFree(hint.res_name);
        if (hint.res_class)
            XFree(hint.res_class);
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, owner, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success) {
        x11::XPtr<unsigned char> owned(data);
        if (data && format == 32 && count == 1) {
            const long pid = *reinterpret_cast<const long*>(data);
            std::string command;
            std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), command);
            out << " process " << pid << (command.empty() ? "" : " " + command);
        }
    }
    trap.error();
    return out.str();
}

std::optional<SelectionReader::Received> SelectionReader::convert(Atom target, ReadSession& session)
{
    Display* display = m_display.get();
    // Answers that came too late for an earlier request must not pass for this one.
    XSync(display, False);
    XEvent stale;
    while (XCheckWindowEvent(display, m_window, PropertyChangeMask, &stale)) {
    }
    while (XCheckTypedWindowEvent(display, m_window, SelectionNotify, &stale)) {
    }
    const Atom into = property();
    XDeleteProperty(display, m_window, into);
    XConvertSelection(display, m_atoms.clipboard, target, into, m_window, CurrentTime);
    XFlush(display);
    XEvent event;
    if (!waitFor(SelectionNotify, event, session.deadline(), [&](const XEvent& e) {
            return e.xselection.selection == m_atoms.clipboard && e.xselection.target == target;
        })) {
        session.timedOut = true;
        abandonProperty();
        return std::nullopt;
    }
    if (event.xselection.property == None)
        return std::nullopt;
    std::optional<Received> received = readProperty(into, true);
    if (!received)
        return received;
    if (received->type != m_atoms.incr) {
        session.bytes += static_cast<std::size_t>(received->data.size());
        if (session.bytes > session.limit) {
            session.tooLarge = true;
            return std::nullopt;
        }
        return received;
    }

    // Incremental: each piece arrives as a new value once we deleted the previous one.
    // The announcement gives a lower bound of the size: too much is known before any
    // piece is kept. Such a content is still taken to its end, unkept, while the deadline
    // allows, since many owners serve no one else until a transfer is over.
    if (received->data.size() >= static_cast<qsizetype>(sizeof(long))) {
        const long announced = *reinterpret_cast<const long*>(received->data.constData());
        if (announced > 0 && static_cast<std::size_t>(announced) > session.limit)
            session.tooLarge = true;
    }
    Received whole;
    whole.format = 8;
    for (;;) {
        if (!waitFor(PropertyNotify, event, session.deadline(), [&](const XEvent& e) {
                return e.xproperty.atom == into && e.xproperty.state == PropertyNewValue;
            })) {
            session.timedOut = true;
            abandonProperty();
            return std::nullopt;
        }
        std::optional<Received> piece = readProperty(into, true);
        if (!piece)
            return std::nullopt;
        // The notice of the INCR property itself, already deleted: not a piece.
        if (piece->type == None)
            continue;
        if (piece->data.isEmpty()) {
            if (session.tooLarge)
                return std::nullopt;
            return whole;
        }
        whole.type = piece->type;
        session.bytes += static_cast<std::size_t>(piece->data.size());
        if (session.bytes > session.limit && !session.tooLarge) {
            session.tooLarge = true;
            whole.data = QByteArray();
        }
        if (!session.tooLarge)
            whole.data.append(piece->data);
    }
}
} // namespace platform::x11

// SPDX-License-Identifier: MIT
// The reading side of a selection: converts another owner's content over a connection of its
// own, on the caller's thread, each read within one overall deadline.
#pragma once

#include "platform/Clipboard.h"
#include "platform/ClipboardSnapshotCache.h"
#include "platform/x11/SelectionAtoms.h"
#include "platform/x11/XErrorTrap.h"

#include <array>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::x11 {

class SelectionReader
{
public:
    using Clock = std::chrono::steady_clock;

    explicit SelectionReader(const Atoms& atoms);

    // False when the display could not be opened.
    bool ready() const { return static_cast<bool>(m_display); }

    // What the current owner holds; empty (or without owner) when there is none.
    std::string text();
    ClipboardText read();
    // Every format, from the snapshot kept since the content's change when that is still
    // current (a round trip to the server, none to the owner), else read from the owner.
    ClipboardSnapshot save();
    // Reads the current content whole and keeps it for the next save, unless the one kept is
    // still current. True when a snapshot is kept afterwards.
    bool keepSnapshot();
    // Our own serving window: its content is never kept.
    void setOwnWindow(Window window) { m_ownWindow = window; }

    std::string atomName(Atom atom);
    Atom intern(const std::string& name);

    // Asks a desktop clipboard manager to take a copy of what we own before we go.
    void handOverToManager();

private:
    struct Received
    {
        Atom type = None;
        int format = 0;
        QByteArray data;
    };

    // One read of another application's content. It ends by kReadDeadline, plus the time
    // that the bytes received so far take at kFastTransfer (a large content that arrives
    // quickly is not cut off), and never later than kReadDeadlineCap: an owner that trickles
    // or never answers costs no more than that, however it paces its pieces.
    struct ReadSession
    {
        Clock::time_point start;
        // Bytes beyond this end the read as too large.
        std::size_t limit = Clipboard::kSnapshotLimit;
        // Read on no one's behalf: an early end is not worth a warning.
        bool quiet = false;
        bool timedOut = false;
        bool tooLarge = false;
        std::size_t bytes = 0;
        bool whole() const { return !timedOut && !tooLarge; }
        Clock::time_point deadline() const;
    };

    std::string nameOf(Atom atom);
    ClipboardSnapshot readWhole(Window owner, ReadSession& session);
    // The ownership the clipboard is in, given its owner read by a round trip just before:
    // every owner change noticed up to that reply has been counted.
    ClipboardSnapshotCache::Ownership ownership(Window owner);
    template <typename Match>
    bool waitFor(int type, XEvent& event, Clock::time_point deadline, Match match);
    std::optional<Received> readProperty(Atom property, bool remove);
    std::vector<Atom> readTargets(ReadSession& session);
    std::string readText(ReadSession& session, const std::vector<Atom>* offered);
    std::string report(const ReadSession& session, Window owner);
    std::string describeOwner(Window owner);
    // The property our transfers arrive in. An owner left behind by a read that gave up may
    // still write to its property: the next read uses another one.
    Atom property() const { return m_properties[m_propertyIndex]; }
    void abandonProperty() { m_propertyIndex = (m_propertyIndex + 1) % m_properties.size(); }
    std::optional<Received> convert(Atom target, ReadSession& session);

    Atoms m_atoms;
    DisplayHandle m_display;
    Window m_window = None;
    // The connection is used by one caller at a time; everything below is under it.
    std::mutex m_mutex;
    std::array<Atom, 4> m_properties{};
    std::size_t m_propertyIndex = 0;
    // The names of the atoms asked so far: an atom keeps its name while the server runs.
    std::map<Atom, std::string> m_names;
    // Owner changes of the selection, as XFixes notices on this connection (0 without XFixes:
    // nothing is kept then).
    int m_fixesEventBase = -1;
    std::uint64_t m_ownerChanges = 0;
    Window m_ownWindow = None;
    ClipboardSnapshotCache m_kept;
    // The ownership whose content was last read to its end (or given up on), kept or not.
    std::optional<ClipboardSnapshotCache::Ownership> m_lastRead;
};

} // namespace platform::x11

// SPDX-License-Identifier: MIT
// The serving side of a selection: a thread with a connection of its own owns the selection,
// answers every application's requests (large ones incrementally) and watches the owner
// through XFixes. Its state is never held across a round trip to the X server, so a caller
// waiting here never holds up an answer.
#pragma once

#include "platform/PasteFetches.h"
#include "platform/x11/IncrTransfers.h"
#include "platform/x11/SelectionOffer.h"
#include "platform/x11/XErrorTrap.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::x11 {

class SelectionServer
{
public:
    using Clock = std::chrono::steady_clock;
    using Serial = std::uint64_t;

    // Called on the serving thread when the selection gets a new owner (ours tells our own
    // from another application's) and when another owner goes away.
    struct Events
    {
        std::function<void(bool ours)> ownerChanged;
        std::function<void()> ownerGone;
    };

    // selection is the name of the selection served, CLIPBOARD or PRIMARY.
    SelectionServer(const char* selection, Events events);
    // Stops and joins the serving thread, which always wakes for it.
    ~SelectionServer();
    SelectionServer(const SelectionServer&) = delete;
    SelectionServer& operator=(const SelectionServer&) = delete;

    // False when the display could not be opened; nothing is served then.
    bool ready() const { return static_cast<bool>(m_display); }
    const Atoms& atoms() const { return m_atoms; }
    // The window that owns the selection for us.
    Window window() const { return m_window; }

    // The time of the user's input (a key press) that the next ownerships answer, until
    // another is given (CurrentTime: none): a selection taken at a time already known
    // costs no round trip to learn the server's.
    void useEventTime(Time time);
    // Takes the selection with this offer; returns once the ownership came back to us.
    // pasteAwaited: keys that paste the offer follow (see PasteFetches).
    bool own(std::shared_ptr<const Offer> offer, bool pasteAwaited);
    // own() in two steps: the first hands the take to the serving thread and returns at once
    // with the request to wait for, the second waits for it.
    std::uint64_t beginOwn(std::shared_ptr<const Offer> offer, bool pasteAwaited);
    bool waitOwned(std::uint64_t request);
    bool disown();
    // What we offer while we own the selection, else null.
    std::shared_ptr<const Offer> ownOffer() const;
    bool ownedByUs() const;
    Serial foreignOwnerChanges() const;
    bool waitForForeignOwner(Serial since, std::chrono::milliseconds timeout);
    // After the keys that copy into the selection went to window: waitForForeignOwner, and
    // past `timeout`, when the window answers pings, until its answer to a ping sent then
    // (it has handled the keys) or another owner, at most until `cap` from the call.
    bool waitForCopy(Serial since, Window window, std::chrono::milliseconds timeout,
                     std::chrono::milliseconds cap);
    // After the keys that paste our content went to window: when the window answers pings
    // (_NET_WM_PING), waitForFetched ends with a ping sent after the last request and
    // answered, which the window gives once it has handled everything before it.
    void fencePaste(Window window);
    bool waitForFetched(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);

private:
    void wake();
    void post(std::function<void()> command);
    void serve();
    void handle(const XEvent& event);
    // since: the time the owner took the selection at.
    void onOwnerChanged(Window owner, Time since);
    void onOwnerGone(Window owner);
    void learnPingable(Window window);
    void sendPing(Window window, long stamp);
    void onPingAnswer(const XClientMessageEvent& answer);
    void answer(const XSelectionRequestEvent& request);
    void takeSelection(std::uint64_t request);
    Time serverTime();
    void noteServerTime(Time time);
    void noteActivity();
    // A data request: a paste's fetch, or a read out of habit (see PasteFetches).
    void noteFetch(Window requestor);
    void sendFormat(Window requestor, Atom property, const Format& offered);

    Events m_events;
    Atoms m_atoms{};
    DisplayHandle m_display;
    Window m_window = None;
    bool m_hasFixes = false;
    int m_fixesEventBase = 0;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_commands;
    bool m_stop = false;
    std::shared_ptr<const Offer> m_offer;
    bool m_owned = false;
    Serial m_foreignChanges = 0;
    std::uint64_t m_ownRequests = 0;
    // The last request whose ownership the server reported back.
    std::uint64_t m_ownAcked = 0;
    PasteFetches m_fetches;
    Clock::time_point m_lastActivity;
    Clock::time_point m_offeredAt;
    // The fence of a paste: does its window answer pings, and the last ping sent to it.
    enum class Pingable
    {
        Unknown,
        Yes,
        No,
    };
    enum class Ping
    {
        NotSent,
        Awaited,
        Answered,
    };
    Window m_pingWindow = None;
    Pingable m_pingable = Pingable::No;
    Ping m_ping = Ping::NotSent;
    Clock::time_point m_pingSentAt;
    long m_pingStamp = 0;

    Time m_eventTime = CurrentTime;

    // Serving thread only.
    std::unique_ptr<IncrTransfers> m_transfers;
    Time m_ownedSince = CurrentTime;
    // The request the latest set served.
    std::uint64_t m_takingRequest = 0;
    // The latest server time seen in an event: no later than the server's clock, and no
    // earlier than any owner change already seen.
    Time m_seenTime = CurrentTime;
};

} // namespace platform::x11

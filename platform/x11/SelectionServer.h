// SPDX-License-Identifier: MIT
// The serving side of a selection: a thread with a connection of its own owns the selection,
// answers every application's requests (large ones incrementally) and watches the owner
// through XFixes. The caller takes the selection itself, over that same connection (the server
// sends the requests to the connection that set the owner), without waiting for the thread.
// The state is never held across a round trip to the X server, so a caller waiting here never
// holds up an answer.
#pragma once

#include "platform/PasteFetches.h"
#include "platform/x11/IncrTransfers.h"
#include "platform/x11/SelectionOffer.h"
#include "platform/x11/XErrorTrap.h"

#include <atomic>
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
    // Takes the selection with this offer; returns once the ownership is ours, and every
    // owner change before it is counted. pasteAwaited: keys that paste the offer follow (see
    // PasteFetches).
    bool own(std::shared_ptr<const Offer> offer, bool pasteAwaited);
    // own() in two steps: the first takes the selection on the caller's thread at the input's
    // time, one round trip, and only where the server's time must be learnt first (no input
    // time, a later owner, no XFixes) hands the take to the serving thread; it returns the
    // request to wait for, the second waits for it.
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
    void onOwnerChanged(Window owner, Time since, unsigned long serial);
    void onOwnerGone(Window owner, unsigned long serial);
    void learnPingable(Window window);
    void sendPing(Window window, long stamp);
    void onPingAnswer(const XClientMessageEvent& answer);
    void answer(const XSelectionRequestEvent& request);
    // Serving thread: the next event out of Xlib's queue, false when it is empty.
    bool nextEvent(XEvent& event);
    // Caller's thread: sets the owner at that time; true once the server confirmed it.
    bool takeHere(std::uint64_t request, Time time);
    // Caller's thread, after a round trip: does Xlib's queue (or the serving thread's hand)
    // hold a change of owner older than the request with that serial?
    bool ownerEventsBefore(unsigned long serial);
    // Under m_mutex, for an owner event with that serial: false when a set of ours made on the
    // caller's thread is newer than the event, which then tells nothing of the owner now.
    bool noteOwnerEvent(unsigned long serial);
    // Serving thread. knownRefused: the caller's set at the input's time was refused.
    void takeSelection(std::uint64_t request, bool knownRefused);
    void setOwner(std::uint64_t request, Time time);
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
    // The time of our latest set of the owner.
    Time m_ownedSince = CurrentTime;
    // The request the latest set on the serving thread served, and that set's serial: its
    // owner notice acknowledges the request.
    std::uint64_t m_takingRequest = 0;
    unsigned long m_takingSerial = 0;
    // The serial of the latest owner event the serving thread handled, and of our latest set
    // or clear of the owner made on the caller's thread (Xlib's serials only grow).
    unsigned long m_ownerEventSerial = 0;
    unsigned long m_takenSerial = 0;

    // Set while the caller's thread reads the connection (its round trips): the serving thread
    // leaves the connection to it, and is woken once it is done.
    class CallerReads
    {
    public:
        explicit CallerReads(SelectionServer& server);
        ~CallerReads();
        CallerReads(const CallerReads&) = delete;
        CallerReads& operator=(const CallerReads&) = delete;

    private:
        SelectionServer& m_server;
    };
    std::atomic<bool> m_callerReads{false};
    // The caller's takes and clears, one at a time. Held across round trips: the serving
    // thread never takes it.
    std::mutex m_takeMutex;
    // The serial of the event the serving thread took out of Xlib's queue and is handling, 0
    // when none; set under the display's lock.
    std::atomic<unsigned long> m_inHand{0};
    // The latest server time seen in an event: no later than the server's clock, and no
    // earlier than any owner change already seen. Written by the serving thread only.
    std::atomic<Time> m_seenTime{CurrentTime};

    // Serving thread only.
    std::unique_ptr<IncrTransfers> m_transfers;
};

} // namespace platform::x11

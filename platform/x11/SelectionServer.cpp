// SPDX-License-Identifier: MIT
#include "platform/Logging.h"

#include "platform/x11/SelectionServer.h"
#include "platform/x11/WakePipe.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <poll.h>
#include <unistd.h>

namespace platform::x11 {
namespace {

using namespace std::chrono_literals;

constexpr auto kOwnTimeout = 1000ms;
constexpr int kNoPipePoll = 20; // ms

PipeMaker wakePipe = ::pipe;

// Server times are milliseconds that wrap around: the later of two near ones.
Time laterOf(Time a, Time b)
{
    if (a == CurrentTime)
        return b;
    if (b == CurrentTime)
        return a;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a - b)) >= 0 ? a : b;
}

long long elapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 since)
        .count();
}

} // namespace

void setWakePipeMaker(PipeMaker maker)
{
    wakePipe = maker ? maker : ::pipe;
}

SelectionServer::SelectionServer(const char* selection, Events events)
    : m_events(std::move(events)), m_display(DisplayHandle::open())
{
    if (!m_display)
        return;
    Display* display = m_display.get();
    m_atoms.intern(display, selection);
    m_transfers = std::make_unique<IncrTransfers>(display, m_atoms.incr);
    XSetWindowAttributes attributes{};
    m_window = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, CopyFromParent,
                             InputOnly, CopyFromParent, 0, &attributes);
    // Our own property notices tell the server's time.
    XSelectInput(display, m_window, PropertyChangeMask);
    int errorBase = 0;
    m_hasFixes = XFixesQueryExtension(display, &m_fixesEventBase, &errorBase);
    if (m_hasFixes)
        XFixesSelectSelectionInput(display, DefaultRootWindow(display), m_atoms.clipboard,
                                   XFixesSetSelectionOwnerNotifyMask |
                                       XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
    else
        qCWarning(lcClipboard) << "the X server has no XFixes: owner changes are not seen";
    XSync(display, False);
    if (wakePipe(m_wake) != 0) {
        m_wake[0] = m_wake[1] = -1;
        qCWarning(lcClipboard) << "no wake pipe for the clipboard: its thread polls instead";
    }
    m_thread = std::thread([this] { serve(); });
}

SelectionServer::~SelectionServer()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        wake();
        m_thread.join();
    }
    for (int fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
    }
}

std::shared_ptr<const Offer> SelectionServer::ownOffer() const
{
    std::lock_guard lock(m_mutex);
    return m_owned ? m_offer : nullptr;
}

bool SelectionServer::ownedByUs() const
{
    std::lock_guard lock(m_mutex);
    return m_owned;
}

SelectionServer::Serial SelectionServer::foreignOwnerChanges() const
{
    std::lock_guard lock(m_mutex);
    return m_foreignChanges;
}

bool SelectionServer::waitForForeignOwner(Serial since, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_foreignChanges > since; });
}

bool SelectionServer::waitForFetched(std::chrono::milliseconds quiet,
                                     std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto now = Clock::now();
        const bool fetched = m_fetches.counted() > 0;
        const auto settle = m_fetches.quietAfter(quiet);
        if (fetched && now - m_lastActivity >= settle) {
            // An application may still be busy with the paste after its last request (a
            // browser hands the text on to another process of its own, which checks that the
            // clipboard did not change meanwhile): when the window answers pings, the last
            // word is its answer to a ping sent after that request.
            if (m_pingable == Pingable::No)
                return true;
            if (m_pingable == Pingable::Yes) {
                if (m_ping == Ping::Answered && m_pingSentAt >= m_lastActivity)
                    return true;
                if (m_ping != Ping::Awaited || m_pingSentAt < m_lastActivity) {
                    m_ping = Ping::Awaited;
                    m_pingSentAt = now;
                    m_commands.push_back([this, window = m_pingWindow, stamp = ++m_pingStamp] {
                        sendPing(window, stamp);
                    });
                    wake();
                }
            }
        }
        if (now >= deadline) {
            if (fetched && m_ping == Ping::Awaited)
                qCDebug(lcClipboard) << "the window did not answer the ping in time";
            return fetched || m_fetches.settleWithoutCounted();
        }
        const bool quietAwaited = fetched && now - m_lastActivity < settle;
        const auto until = quietAwaited ? std::min(deadline, m_lastActivity + settle) : deadline;
        m_changed.wait_until(lock, until);
    }
}

void SelectionServer::wake()
{
    if (m_wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(m_wake[1], &byte, 1);
    }
}

void SelectionServer::post(std::function<void()> command)
{
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(std::move(command));
    }
    wake();
}

bool SelectionServer::own(std::shared_ptr<const Offer> offer, bool pasteAwaited)
{
    return waitOwned(beginOwn(std::move(offer), pasteAwaited));
}

std::uint64_t SelectionServer::beginOwn(std::shared_ptr<const Offer> offer, bool pasteAwaited)
{
    if (!m_display)
        return 0;
    std::lock_guard take(m_takeMutex);
    std::unique_lock lock(m_mutex);
    m_offer = std::move(offer);
    m_offeredAt = Clock::now();
    m_fetches.offered(pasteAwaited, m_offeredAt);
    m_ping = Ping::NotSent;
    m_pingable = Pingable::No;
    const std::uint64_t request = ++m_ownRequests;
    // Without XFixes nothing tells an owner change of ours from another's: the serving thread
    // takes the selection, and reads the owner back, in the order of everything else it does.
    bool refused = false;
    if (m_hasFixes && m_eventTime != CurrentTime) {
        const Time known = laterOf(m_eventTime, m_seenTime.load());
        m_ownedSince = known;
        lock.unlock();
        if (takeHere(request, known))
            return request;
        refused = true;
        qCDebug(lcClipboard) << "the selection was not taken at the input's time: taken at the "
                                "server's";
        lock.lock();
    }
    m_commands.push_back([this, request, refused] { takeSelection(request, refused); });
    lock.unlock();
    wake();
    return request;
}

SelectionServer::CallerReads::CallerReads(SelectionServer& server) : m_server(server)
{
    m_server.m_callerReads.store(true);
}

// The round trip read whatever came before its reply into Xlib's queue, where the serving
// thread's poll() does not see it: a request for our offer may be among it already.
SelectionServer::CallerReads::~CallerReads()
{
    m_server.m_callerReads.store(false);
    m_server.wake();
}

// Caller's thread. The read back of the owner confirms the set, and its reply comes only once
// the server has handled the set: keys sent after it, on any connection, paste our offer.
bool SelectionServer::takeHere(std::uint64_t request, Time time)
{
    Display* display = m_display.get();
    unsigned long serial = 0;
    bool ours = false;
    bool earlierChange = false;
    {
        CallerReads reads(*this);
        XLockDisplay(display);
        serial = NextRequest(display);
        XSetSelectionOwner(display, m_atoms.clipboard, m_window, time);
        XUnlockDisplay(display);
        ours = XGetSelectionOwner(display, m_atoms.clipboard) == m_window;
        earlierChange = ours && ownerEventsBefore(serial);
    }
    if (!ours)
        return false;
    std::unique_lock lock(m_mutex);
    if (earlierChange)
        qCDebug(lcClipboard) << "an owner change before the take is still to be handled";
    // Rare: another owner came just before ours and the serving thread has not counted it
    // yet. A copy awaited after the take must not take that change for its own.
    if (earlierChange &&
        !m_changed.wait_for(lock, kOwnTimeout, [&] { return m_ownerEventSerial >= serial; }))
        qCWarning(lcClipboard) << "an earlier owner change was not handled in time";
    // The serving thread has not come to our set yet: what it knows is older than the reply.
    if (m_ownerEventSerial < serial)
        m_owned = true;
    m_takenSerial = std::max(m_takenSerial, serial);
    m_ownAcked = std::max(m_ownAcked, request);
    m_lastActivity = Clock::now();
    m_changed.notify_all();
    return true;
}

bool SelectionServer::ownerEventsBefore(unsigned long serial)
{
    struct Scan
    {
        int fixesNotify;
        unsigned long before;
        bool found;
    } scan{m_fixesEventBase + XFixesSelectionNotify, serial, false};
    Display* display = m_display.get();
    XLockDisplay(display);
    // A predicate that takes nothing: it only looks at every queued event, those still unread
    // in the connection's buffer included.
    XEvent unused;
    XCheckIfEvent(
        display, &unused,
        [](Display*, XEvent* event, XPointer arg) -> Bool {
            auto* s = reinterpret_cast<Scan*>(arg);
            if ((event->type == s->fixesNotify || event->type == SelectionClear) &&
                event->xany.serial < s->before)
                s->found = true;
            return False;
        },
        reinterpret_cast<XPointer>(&scan));
    const unsigned long inHand = m_inHand.load();
    XUnlockDisplay(display);
    return scan.found || (inHand != 0 && inHand < serial);
}

bool SelectionServer::noteOwnerEvent(unsigned long serial)
{
    m_ownerEventSerial = std::max(m_ownerEventSerial, serial);
    return serial >= m_takenSerial;
}

bool SelectionServer::waitOwned(std::uint64_t request)
{
    if (!m_display || request == 0)
        return false;
    std::unique_lock lock(m_mutex);
    // Returns once the ownership is confirmed (read back on the caller's thread, or its owner
    // notice, for a set made on the serving thread), every owner change before it counted.
    const bool acknowledged =
        m_changed.wait_for(lock, kOwnTimeout, [&] { return m_ownAcked >= request; });
    if (!acknowledged)
        qCWarning(lcClipboard) << "the clipboard did not come to us in time";
    return acknowledged && m_owned;
}

void SelectionServer::useEventTime(Time time)
{
    std::lock_guard lock(m_mutex);
    m_eventTime = time;
}

// Serving thread. With the time of the user's input that asked for it, the ownership takes
// the later of that and the latest server time seen: the server takes it unless another
// owner came after it unseen, which the owner read back tells, and then the server's time now
// is fetched. With XFixes the caller has tried the input's time already, and the request counts
// as done when the owner notice of the set at m_ownedSince comes (another owner may have come
// between, and a set refused gives no notice).
void SelectionServer::takeSelection(std::uint64_t request, bool knownRefused)
{
    Display* display = m_display.get();
    Time known = CurrentTime;
    if (!knownRefused) {
        std::lock_guard lock(m_mutex);
        if (m_eventTime != CurrentTime)
            known = laterOf(m_eventTime, m_seenTime.load());
    }
    bool owner = false;
    if (known != CurrentTime) {
        setOwner(request, known);
        owner = XGetSelectionOwner(display, m_atoms.clipboard) == m_window;
    }
    if (!owner) {
        setOwner(request, serverTime());
        if (!m_hasFixes)
            owner = XGetSelectionOwner(display, m_atoms.clipboard) == m_window;
    }
    if (!m_hasFixes) {
        std::lock_guard lock(m_mutex);
        m_ownAcked = std::max(m_ownAcked, request);
        m_owned = owner;
        m_changed.notify_all();
    }
}

void SelectionServer::setOwner(std::uint64_t request, Time time)
{
    Display* display = m_display.get();
    // The caller's requests go on meanwhile: the set's serial is read with the display locked.
    XLockDisplay(display);
    const unsigned long serial = NextRequest(display);
    XSetSelectionOwner(display, m_atoms.clipboard, m_window, time);
    XUnlockDisplay(display);
    // Its notice is handled on this thread, after this.
    std::lock_guard lock(m_mutex);
    m_ownedSince = time;
    m_takingRequest = request;
    m_takingSerial = serial;
}

bool SelectionServer::disown()
{
    if (!m_display)
        return false;
    std::lock_guard take(m_takeMutex);
    {
        std::lock_guard lock(m_mutex);
        if (!m_owned)
            return true;
        m_offer.reset();
    }
    // On the caller's thread, as the takes are: a take that follows cannot come before it.
    Display* display = m_display.get();
    bool ours = false;
    unsigned long serial = 0;
    {
        CallerReads reads(*this);
        ours = XGetSelectionOwner(display, m_atoms.clipboard) == m_window;
        if (ours) {
            XLockDisplay(display);
            serial = NextRequest(display);
            XSetSelectionOwner(display, m_atoms.clipboard, None, CurrentTime);
            XUnlockDisplay(display);
            XFlush(display);
        }
    }
    std::lock_guard lock(m_mutex);
    if (!ours || m_ownerEventSerial < serial)
        m_owned = false;
    m_takenSerial = std::max(m_takenSerial, serial);
    m_changed.notify_all();
    return true;
}

void SelectionServer::serve()
{
    Display* display = m_display.get();
    for (;;) {
        std::deque<std::function<void()>> commands;
        {
            std::lock_guard lock(m_mutex);
            if (m_stop)
                return;
            commands.swap(m_commands);
        }
        for (auto& command : commands)
            command();
        XEvent event;
        while (nextEvent(event)) {
            handle(event);
            m_inHand.store(0);
        }
        m_transfers->dropStale();
        // While the caller reads the connection, the thread waits for the caller's wake only:
        // two threads reading the same connection at once slow each other's round trips.
        const bool callerReads = m_wake[0] >= 0 && m_callerReads.load();
        pollfd fds[2] = {
            {ConnectionNumber(display), static_cast<short>(callerReads ? 0 : POLLIN), 0},
            {m_wake[0], POLLIN, 0}};
        // Without a wake pipe nothing interrupts the wait: commands and the stop are seen
        // on the next turn.
        const int timeout = m_wake[0] < 0 ? kNoPipePoll : m_transfers->empty() ? -1 : 1000;
        if (::poll(fds, m_wake[0] >= 0 ? 2 : 1, timeout) > 0 && (fds[1].revents & POLLIN)) {
            char buffer[64];
            [[maybe_unused]] const auto drained = ::read(m_wake[0], buffer, sizeof buffer);
        }
    }
}

bool SelectionServer::nextEvent(XEvent& event)
{
    Display* display = m_display.get();
    if (m_wake[0] >= 0 && m_callerReads.load())
        return false;
    // Locked, so that a caller looking for events not yet handled sees each one either in the
    // queue or in hand.
    XLockDisplay(display);
    const bool any = XPending(display) > 0;
    if (any) {
        XNextEvent(display, &event);
        m_inHand.store(event.xany.serial);
    }
    XUnlockDisplay(display);
    return any;
}

void SelectionServer::handle(const XEvent& event)
{
    if (m_hasFixes && event.type == m_fixesEventBase + XFixesSelectionNotify) {
        const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        noteServerTime(notify.timestamp);
        // On these two the event names the dying owner; the selection has none now.
        if (notify.subtype == XFixesSelectionWindowDestroyNotify ||
            notify.subtype == XFixesSelectionClientCloseNotify)
            onOwnerGone(notify.owner, notify.serial);
        else
            onOwnerChanged(notify.owner, notify.selection_timestamp, notify.serial);
        return;
    }
    switch (event.type) {
    case ClientMessage:
        onPingAnswer(event.xclient);
        break;
    case SelectionRequest:
        answer(event.xselectionrequest);
        break;
    case SelectionClear:
        noteServerTime(event.xselectionclear.time);
        if (event.xselectionclear.selection == m_atoms.clipboard) {
            std::lock_guard lock(m_mutex);
            if (noteOwnerEvent(event.xselectionclear.serial))
                m_owned = false;
            m_changed.notify_all();
        }
        break;
    case PropertyNotify:
        noteServerTime(event.xproperty.time);
        if (event.xproperty.state == PropertyDelete)
            if (m_transfers->continueAfterDelete(event.xproperty.window, event.xproperty.atom))
                noteActivity();
        break;
    default:
        break;
    }
}

void SelectionServer::onOwnerChanged(Window owner, Time since, unsigned long serial)
{
    const bool ours = owner == m_window;
    {
        std::lock_guard lock(m_mutex);
        const bool current = noteOwnerEvent(serial);
        if (ours) {
            // The notice of the latest set made here: the request it served is done.
            if (serial >= m_takingSerial && since == m_ownedSince)
                m_ownAcked = std::max(m_ownAcked, m_takingRequest);
            if (current)
                m_owned = true;
            m_lastActivity = Clock::now();
        } else {
            if (current)
                m_owned = false;
            if (owner != None)
                ++m_foreignChanges;
        }
        m_changed.notify_all();
    }
    if (owner != None)
        m_events.ownerChanged(ours);
}

void SelectionServer::onOwnerGone(Window owner, unsigned long serial)
{
    const bool ours = owner == m_window;
    {
        std::lock_guard lock(m_mutex);
        if (noteOwnerEvent(serial) && ours)
            m_owned = false;
        m_changed.notify_all();
    }
    if (!ours)
        m_events.ownerGone();
}

void SelectionServer::answer(const XSelectionRequestEvent& request)
{
    Display* display = m_display.get();
    std::shared_ptr<const Offer> offer;
    Time ownedSince = CurrentTime;
    {
        std::lock_guard lock(m_mutex);
        if (m_owned)
            offer = m_offer;
        ownedSince = m_ownedSince;
    }
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    // Clients from before ICCCM name no property: the target stands in for it.
    const Atom property = request.property != None ? request.property : request.target;

    if (offer && request.selection == m_atoms.clipboard) {
        if (request.target == m_atoms.targets) {
            std::vector<Atom> targets{m_atoms.targets, m_atoms.timestamp};
            for (const Format& format : offer->formats)
                targets.push_back(format.target);
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(targets.data()),
                            static_cast<int>(targets.size()));
            reply.property = property;
            noteActivity();
        } else if (request.target == m_atoms.timestamp) {
            const long time = static_cast<long>(ownedSince);
            XChangeProperty(display, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&time), 1);
            reply.property = property;
        } else {
            const auto found =
                std::find_if(offer->formats.begin(), offer->formats.end(),
                             [&](const Format& format) { return format.target == request.target; });
            if (found != offer->formats.end()) {
                sendFormat(request.requestor, property, *found);
                reply.property = property;
                noteFetch(request.requestor);
            }
        }
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
}

// The server's time now, from the notice of an empty append to a property of our window.
Time SelectionServer::serverTime()
{
    Display* display = m_display.get();
    XChangeProperty(display, m_window, m_atoms.property, XA_ATOM, 32, PropModeAppend, nullptr, 0);
    struct Match
    {
        Window window;
        Atom atom;
    } match{m_window, m_atoms.property};
    XEvent event;
    XIfEvent(
        display, &event,
        [](Display*, XEvent* e, XPointer arg) -> Bool {
            const auto* m = reinterpret_cast<const Match*>(arg);
            return e->type == PropertyNotify && e->xproperty.window == m->window &&
                   e->xproperty.atom == m->atom;
        },
        reinterpret_cast<XPointer>(&match));
    noteServerTime(event.xproperty.time);
    return event.xproperty.time;
}

void SelectionServer::noteServerTime(Time time)
{
    m_seenTime.store(laterOf(m_seenTime.load(), time));
}

void SelectionServer::noteActivity()
{
    std::lock_guard lock(m_mutex);
    m_lastActivity = Clock::now();
    m_changed.notify_all();
}

void SelectionServer::noteFetch(Window requestor)
{
    std::lock_guard lock(m_mutex);
    m_lastActivity = Clock::now();
    const bool counted = m_fetches.read(requestor, m_lastActivity);
    qCDebug(lcClipboard) << "a read by" << Qt::hex << requestor << Qt::dec << "at"
                         << elapsedMs(m_offeredAt) << "ms,"
                         << (counted ? "counted" : "out of habit, not taken for the paste's")
                         << (m_ping == Ping::Answered ? "(after the ping)" : "");
    m_changed.notify_all();
}

void SelectionServer::sendFormat(Window requestor, Atom property, const Format& offered)
{
    QByteArray data = offered.bytes();
    if (static_cast<std::size_t>(data.size()) > IncrTransfers::kChunk) {
        m_transfers->start(requestor, property, offered.type, std::move(data));
        return;
    }
    XChangeProperty(m_display.get(), requestor, property, offered.type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.constData()),
                    static_cast<int>(data.size()));
}

} // namespace platform::x11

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
    std::unique_lock lock(m_mutex);
    m_offer = std::move(offer);
    m_offeredAt = Clock::now();
    m_fetches.offered(pasteAwaited, m_offeredAt);
    m_ping = Ping::NotSent;
    m_pingable = Pingable::No;
    const std::uint64_t request = ++m_ownRequests;
    m_commands.push_back([this, request] { takeSelection(request); });
    lock.unlock();
    wake();
    return request;
}

bool SelectionServer::waitOwned(std::uint64_t request)
{
    if (!m_display || request == 0)
        return false;
    std::unique_lock lock(m_mutex);
    // Returns once our own ownership has been reported back, so that every later owner
    // change is someone else's.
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
// owner came after it unseen, which the owner read back tells (its reply comes after our
// own owner notice), and then the server's time now is fetched. One round trip in the
// usual case, where fetching the time first makes two. The request counts as done when the
// owner notice of the set at m_ownedSince comes (another owner may have come between, and a
// set refused gives no notice).
void SelectionServer::takeSelection(std::uint64_t request)
{
    Display* display = m_display.get();
    Time eventTime = CurrentTime;
    {
        std::lock_guard lock(m_mutex);
        eventTime = m_eventTime;
    }
    const Time known = eventTime != CurrentTime ? laterOf(eventTime, m_seenTime) : CurrentTime;
    m_takingRequest = request;
    bool owner = false;
    if (known != CurrentTime) {
        m_ownedSince = known;
        XSetSelectionOwner(display, m_atoms.clipboard, m_window, known);
        owner = XGetSelectionOwner(display, m_atoms.clipboard) == m_window;
    }
    if (!owner) {
        m_ownedSince = serverTime();
        XSetSelectionOwner(display, m_atoms.clipboard, m_window, m_ownedSince);
        if (!m_hasFixes)
            owner = XGetSelectionOwner(display, m_atoms.clipboard) == m_window;
    }
    if (!m_hasFixes) {
        std::lock_guard lock(m_mutex);
        m_ownAcked = request;
        m_owned = owner;
        m_changed.notify_all();
    }
}

bool SelectionServer::disown()
{
    if (!m_display)
        return false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_owned)
            return true;
        m_offer.reset();
    }
    post([this] {
        if (XGetSelectionOwner(m_display.get(), m_atoms.clipboard) == m_window)
            XSetSelectionOwner(m_display.get(), m_atoms.clipboard, None, CurrentTime);
        std::lock_guard lock(m_mutex);
        m_owned = false;
        m_changed.notify_all();
    });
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
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            handle(event);
        }
        m_transfers->dropStale();
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // Without a wake pipe nothing interrupts the wait: commands and the stop are seen
        // on the next turn.
        const int timeout = m_wake[0] < 0 ? kNoPipePoll : m_transfers->empty() ? -1 : 1000;
        if (::poll(fds, m_wake[0] >= 0 ? 2 : 1, timeout) > 0 && (fds[1].revents & POLLIN)) {
            char buffer[64];
            [[maybe_unused]] const auto drained = ::read(m_wake[0], buffer, sizeof buffer);
        }
    }
}

void SelectionServer::handle(const XEvent& event)
{
    if (m_hasFixes && event.type == m_fixesEventBase + XFixesSelectionNotify) {
        const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        noteServerTime(notify.timestamp);
        // On these two the event names the dying owner; the selection has none now.
        if (notify.subtype == XFixesSelectionWindowDestroyNotify ||
            notify.subtype == XFixesSelectionClientCloseNotify)
            onOwnerGone(notify.owner);
        else
            onOwnerChanged(notify.owner, notify.selection_timestamp);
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
            m_owned = false;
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

void SelectionServer::onOwnerChanged(Window owner, Time since)
{
    const bool ours = owner == m_window;
    {
        std::lock_guard lock(m_mutex);
        if (ours) {
            // The notice of our latest set: the request it served is done.
            if (since == m_ownedSince)
                m_ownAcked = std::max(m_ownAcked, m_takingRequest);
            m_owned = true;
            m_lastActivity = Clock::now();
        } else {
            m_owned = false;
            if (owner != None)
                ++m_foreignChanges;
        }
        m_changed.notify_all();
    }
    if (owner != None)
        m_events.ownerChanged(ours);
}

void SelectionServer::onOwnerGone(Window owner)
{
    const bool ours = owner == m_window;
    {
        std::lock_guard lock(m_mutex);
        if (ours)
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
    {
        std::lock_guard lock(m_mutex);
        if (m_owned)
            offer = m_offer;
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
            const long time = static_cast<long>(m_ownedSince);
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
    m_seenTime = laterOf(m_seenTime, time);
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

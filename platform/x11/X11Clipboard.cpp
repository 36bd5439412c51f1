// SPDX-License-Identifier: MIT
// The CLIPBOARD selection. A thread with a connection of its own owns the selection, answers
// every application's requests (large ones incrementally) and watches the owner through
// XFixes; reads run on the caller's thread over a second connection, so that a read of our
// own content or a wait for an application never blocks the answers.
#include "platform/Clipboard.h"
#include "platform/Logging.h"
#include "platform/PasteFetches.h"

#include <QString>

#include "platform/x11/XErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <array>
#include <climits>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <poll.h>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t kIncrChunk = 256 * 1024;
constexpr auto kOwnTimeout = 1000ms;
constexpr auto kTransferTimeout = 5s;
// Bytes per second of a transfer that earns itself more time than the read deadline.
constexpr double kFastTransfer = 32.0 * 1024 * 1024;
constexpr auto kReadDeadlineCap = 3s;

struct Format
{
    Atom target = None;
    Atom type = None;
    QByteArray data;
    // data is UTF-8 to be sent as Latin-1: converted only when an application asks for it,
    // so that a large text is not held twice.
    bool latin1FromUtf8 = false;

    QByteArray bytes() const { return latin1FromUtf8 ? QString::fromUtf8(data).toLatin1() : data; }
};

struct Offer
{
    std::vector<Format> formats;
    // UTF-8, shared with the text formats.
    QByteArray text;
};

struct Atoms
{
    Atom clipboard, targets, timestamp, multiple, incr, utf8, string, text, textPlainUtf8,
        passwordHint, atom, integer, property, saveTargets, deleteAtom, insertSelection,
        insertProperty;

    // clipboard is the selection served, CLIPBOARD or PRIMARY.
    void intern(Display* display, const char* selection)
    {
        const char* names[] = {selection,
                               "TARGETS",
                               "TIMESTAMP",
                               "MULTIPLE",
                               "INCR",
                               "UTF8_STRING",
                               "STRING",
                               "TEXT",
                               "text/plain;charset=utf-8",
                               "x-kde-passwordManagerHint",
                               "ATOM",
                               "INTEGER",
                               "_SCRIVLET_SELECTION",
                               "SAVE_TARGETS",
                               "DELETE",
                               "INSERT_SELECTION",
                               "INSERT_PROPERTY"};
        Atom values[std::size(names)] = {};
        XInternAtoms(display, const_cast<char**>(names), static_cast<int>(std::size(names)), False,
                     values);
        Atom* fields[] = {
            &clipboard, &targets,     &timestamp,     &multiple,        &incr,          &utf8,
            &string,    &text,        &textPlainUtf8, &passwordHint,    &atom,          &integer,
            &property,  &saveTargets, &deleteAtom,    &insertSelection, &insertProperty};
        for (std::size_t i = 0; i < std::size(fields); ++i)
            *fields[i] = values[i];
    }

    bool isMeta(Atom target) const
    {
        return target == targets || target == timestamp || target == multiple ||
               target == saveTargets || target == deleteAtom || target == insertSelection ||
               target == insertProperty || target == None;
    }
};

std::string latin1ToUtf8(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes).toStdString();
}

class X11Clipboard : public Clipboard
{
public:
    explicit X11Clipboard(Selection selection) : m_selection(selection)
    {
        m_server = x11::DisplayHandle::open();
        m_reader = x11::DisplayHandle::open();
        if (!m_server || !m_reader) {
            qCWarning(lcClipboard) << "cannot open the display for the clipboard";
            m_server.reset();
            m_reader.reset();
            return;
        }
        m_atoms.intern(m_server.get(), selection == Selection::Primary ? "PRIMARY" : "CLIPBOARD");
        m_serverWindow = makeWindow(m_server.get());
        m_readerWindow = makeWindow(m_reader.get());
        XSelectInput(m_reader.get(), m_readerWindow, PropertyChangeMask);
        for (std::size_t i = 0; i < m_properties.size(); ++i)
            m_properties[i] = XInternAtom(
                m_reader.get(), ("_SCRIVLET_SELECTION_" + std::to_string(i)).c_str(), False);
        int errorBase = 0;
        m_hasFixes = XFixesQueryExtension(m_server.get(), &m_fixesEventBase, &errorBase);
        if (m_hasFixes)
            XFixesSelectSelectionInput(
                m_server.get(), DefaultRootWindow(m_server.get()), m_atoms.clipboard,
                XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                    XFixesSelectionClientCloseNotifyMask);
        else
            qCWarning(lcClipboard) << "the X server has no XFixes: owner changes are not seen";
        XSync(m_server.get(), False);
        XSync(m_reader.get(), False);
        if (::pipe(m_wake) != 0) {
            m_wake[0] = m_wake[1] = -1;
        }
        m_thread = std::thread([this] { serve(); });
    }

    ~X11Clipboard() override
    {
        handOverToManager();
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

    std::string text() override
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_owned && m_offer)
                return m_offer->text.toStdString();
        }
        if (!m_reader)
            return {};
        std::lock_guard read(m_readMutex);
        const Window owner = XGetSelectionOwner(m_reader.get(), m_atoms.clipboard);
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

    bool markedSecret() override { return read().secret; }

    ClipboardText read() override
    {
        ClipboardText result;
        {
            std::lock_guard lock(m_mutex);
            if (m_owned && m_offer) {
                result.text = m_offer->text.toStdString();
                result.secret = std::any_of(
                    m_offer->formats.begin(), m_offer->formats.end(), [&](const Format& f) {
                        return f.target == m_atoms.passwordHint && f.data.trimmed() == "secret";
                    });
                return result;
            }
        }
        if (!m_reader)
            return result;
        std::lock_guard read(m_readMutex);
        const Window owner = XGetSelectionOwner(m_reader.get(), m_atoms.clipboard);
        if (owner == None)
            return result;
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

    ClipboardSnapshot save() override
    {
        ClipboardSnapshot snapshot;
        {
            std::lock_guard lock(m_mutex);
            if (m_owned && m_offer) {
                snapshot.hadOwner = true;
                snapshot.text = m_offer->text.toStdString();
                for (const Format& format : m_offer->formats)
                    snapshot.formats.emplace_back(atomName(format.target), format.bytes());
                return snapshot;
            }
        }
        if (!m_reader)
            return snapshot;
        std::lock_guard read(m_readMutex);
        const Window owner = XGetSelectionOwner(m_reader.get(), m_atoms.clipboard);
        if (owner == None)
            return snapshot;
        snapshot.hadOwner = true;
        ReadSession session{Clock::now()};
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
            snapshot.formats.emplace_back(atomName(target), std::move(data->data));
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
            snapshot.why = report(session, owner);
        }
        return snapshot;
    }

    bool setText(const std::string& text, Content content) override
    {
        auto offer = std::make_shared<Offer>();
        offer->text = QByteArray::fromStdString(text);
        addTextFormats(*offer);
        if (content == Content::Transient)
            offer->formats.push_back({m_atoms.passwordHint, m_atoms.passwordHint, "secret"});
        return own(std::move(offer), true);
    }

    bool restore(const ClipboardSnapshot& snapshot) override
    {
        // Only what was read whole can be given back: anything else would replace the
        // user's content with part of it.
        if (!snapshot.complete)
            return false;
        if (!snapshot.hadOwner)
            return disown();
        if (!m_reader)
            return false;
        auto offer = std::make_shared<Offer>();
        offer->text = QByteArray::fromStdString(snapshot.text);
        if (snapshot.textOnly || snapshot.formats.empty()) {
            addTextFormats(*offer);
        } else {
            std::lock_guard read(m_readMutex);
            for (const auto& [name, data] : snapshot.formats) {
                const Atom target = XInternAtom(m_reader.get(), name.c_str(), False);
                const Atom type = target == m_atoms.text ? m_atoms.utf8 : target;
                offer->formats.push_back({target, type, data});
            }
        }
        return own(std::move(offer), false);
    }

    bool ownedByUs() const override
    {
        std::lock_guard lock(m_mutex);
        return m_owned;
    }

    Serial foreignOwnerChanges() const override
    {
        std::lock_guard lock(m_mutex);
        return m_foreignChanges;
    }

    bool waitForForeignOwner(Serial since, std::chrono::milliseconds timeout) override
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_foreignChanges > since; });
    }

    bool waitForFetched(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) override
    {
        const auto deadline = Clock::now() + timeout;
        std::unique_lock lock(m_mutex);
        for (;;) {
            const auto now = Clock::now();
            const bool fetched = m_fetches.counted() > 0;
            if (fetched && now - m_lastActivity >= quiet)
                return true;
            if (now >= deadline)
                return m_fetches.settleWithoutCounted();
            const auto until = fetched ? std::min(deadline, m_lastActivity + quiet) : deadline;
            m_changed.wait_until(lock, until);
        }
    }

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
        bool timedOut = false;
        bool tooLarge = false;
        std::size_t bytes = 0;
        bool whole() const { return !timedOut && !tooLarge; }
        Clock::time_point deadline() const
        {
            const auto earned = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(static_cast<double>(bytes) / kFastTransfer));
            return start + std::min<Clock::duration>(kReadDeadline + earned, kReadDeadlineCap);
        }
    };

    struct Transfer
    {
        Window requestor;
        Atom property;
        Atom type;
        QByteArray data;
        std::size_t offset = 0;
        Clock::time_point last;
    };

    static Window makeWindow(Display* display)
    {
        XSetWindowAttributes attributes{};
        return XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, CopyFromParent,
                             InputOnly, CopyFromParent, 0, &attributes);
    }

    std::string atomName(Atom atom) const
    {
        char* name = XGetAtomName(m_reader ? m_reader.get() : m_server.get(), atom);
        std::string result = name ? name : "";
        if (name)
            XFree(name);
        return result;
    }

    // The offer's text in every text format, all sharing its one copy.
    void addTextFormats(Offer& offer) const
    {
        const QByteArray& utf8 = offer.text;
        offer.formats.push_back({m_atoms.utf8, m_atoms.utf8, utf8});
        offer.formats.push_back({m_atoms.textPlainUtf8, m_atoms.textPlainUtf8, utf8});
        offer.formats.push_back({m_atoms.string, m_atoms.string, utf8, true});
        offer.formats.push_back({m_atoms.text, m_atoms.utf8, utf8});
    }

    // What we own would go with us: a desktop clipboard manager is asked to take a copy
    // first. It fetches every format from the serving thread, which still runs here.
    void handOverToManager()
    {
        // Clipboard managers keep CLIPBOARD only.
        if (m_selection != Selection::Clipboard || !m_reader || !ownedByUs())
            return;
        std::lock_guard read(m_readMutex);
        Display* display = m_reader.get();
        const Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
        if (XGetSelectionOwner(display, manager) == None)
            return;
        XConvertSelection(display, manager, m_atoms.saveTargets, m_atoms.property, m_readerWindow,
                          CurrentTime);
        XFlush(display);
        XEvent event;
        const bool saved = waitFor(SelectionNotify, event, Clock::now() + 2s, [&](const XEvent& e) {
            return e.xselection.selection == manager;
        });
        qCInfo(lcClipboard) << (saved ? "the clipboard manager took the clipboard"
                                      : "the clipboard manager did not answer");
    }

    // --- the serving thread -------------------------------------------------------------

    void wake()
    {
        if (m_wake[1] >= 0) {
            const char byte = 1;
            [[maybe_unused]] const auto written = ::write(m_wake[1], &byte, 1);
        }
    }

    void post(std::function<void()> command)
    {
        {
            std::lock_guard lock(m_mutex);
            m_commands.push_back(std::move(command));
        }
        wake();
    }

    // pasteAwaited: keys that paste the offer follow (see PasteFetches).
    bool own(std::shared_ptr<const Offer> offer, bool pasteAwaited)
    {
        if (!m_server)
            return false;
        std::unique_lock lock(m_mutex);
        m_offer = std::move(offer);
        m_fetches.offered(pasteAwaited, Clock::now());
        const std::uint64_t request = ++m_ownRequests;
        m_commands.push_back([this] {
            XSetSelectionOwner(m_server.get(), m_atoms.clipboard, m_serverWindow, CurrentTime);
            if (!m_hasFixes) {
                const bool owner =
                    XGetSelectionOwner(m_server.get(), m_atoms.clipboard) == m_serverWindow;
                std::lock_guard inner(m_mutex);
                ++m_ownAcks;
                m_owned = owner;
                m_changed.notify_all();
            }
        });
        lock.unlock();
        wake();
        lock.lock();
        // Returns once our own ownership has been reported back, so that every later owner
        // change is someone else's.
        const bool acknowledged =
            m_changed.wait_for(lock, kOwnTimeout, [&] { return m_ownAcks >= request; });
        if (!acknowledged)
            qCWarning(lcClipboard) << "the clipboard did not come to us in time";
        return acknowledged && m_owned;
    }

    bool disown()
    {
        if (!m_server)
            return false;
        {
            std::lock_guard lock(m_mutex);
            if (!m_owned)
                return true;
            m_offer.reset();
        }
        post([this] {
            if (XGetSelectionOwner(m_server.get(), m_atoms.clipboard) == m_serverWindow)
                XSetSelectionOwner(m_server.get(), m_atoms.clipboard, None, CurrentTime);
            std::lock_guard lock(m_mutex);
            m_owned = false;
            m_changed.notify_all();
        });
        return true;
    }

    void serve()
    {
        Display* display = m_server.get();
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
            dropStaleTransfers();
            pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            const int timeout = m_transfers.empty() ? -1 : 1000;
            if (::poll(fds, m_wake[0] >= 0 ? 2 : 1, timeout) > 0 && (fds[1].revents & POLLIN)) {
                char buffer[64];
                [[maybe_unused]] const auto drained = ::read(m_wake[0], buffer, sizeof buffer);
            }
        }
    }

    void handle(const XEvent& event)
    {
        if (m_hasFixes && event.type == m_fixesEventBase + XFixesSelectionNotify) {
            const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
            // On these two the event names the dying owner; the selection has none now.
            if (notify.subtype == XFixesSelectionWindowDestroyNotify ||
                notify.subtype == XFixesSelectionClientCloseNotify)
                onOwnerGone(notify.owner);
            else
                onOwnerChanged(notify.owner);
            return;
        }
        switch (event.type) {
        case SelectionRequest:
            answer(event.xselectionrequest);
            break;
        case SelectionClear:
            if (event.xselectionclear.selection == m_atoms.clipboard) {
                std::lock_guard lock(m_mutex);
                m_owned = false;
            }
            break;
        case PropertyNotify:
            if (event.xproperty.state == PropertyDelete)
                continueTransfer(event.xproperty.window, event.xproperty.atom);
            break;
        default:
            break;
        }
    }

    void onOwnerChanged(Window owner)
    {
        const bool ours = owner == m_serverWindow;
        {
            std::lock_guard lock(m_mutex);
            if (ours) {
                ++m_ownAcks;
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
            QMetaObject::invokeMethod(
                this, [this, ours] { emit ownerChanged(ours); }, Qt::QueuedConnection);
    }

    void onOwnerGone(Window owner)
    {
        const bool ours = owner == m_serverWindow;
        {
            std::lock_guard lock(m_mutex);
            if (ours)
                m_owned = false;
            m_changed.notify_all();
        }
        if (!ours)
            QMetaObject::invokeMethod(
                this, [this] { emit ownerGone(); }, Qt::QueuedConnection);
    }

    void answer(const XSelectionRequestEvent& request)
    {
        Display* display = m_server.get();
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
                const long time = static_cast<long>(CurrentTime);
                XChangeProperty(display, request.requestor, property, XA_INTEGER, 32,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(&time), 1);
                reply.property = property;
            } else {
                const auto found = std::find_if(
                    offer->formats.begin(), offer->formats.end(),
                    [&](const Format& format) { return format.target == request.target; });
                if (found != offer->formats.end()) {
                    sendFormat(request.requestor, property, *found);
                    reply.property = property;
                    noteFetch(request.requestor);
                }
            }
        }
        XSendEvent(display, request.requestor, False, NoEventMask,
                   reinterpret_cast<XEvent*>(&reply));
        XFlush(display);
    }

    void noteActivity()
    {
        std::lock_guard lock(m_mutex);
        m_lastActivity = Clock::now();
        m_changed.notify_all();
    }

    // A data request: a paste's fetch, or a read out of habit (see PasteFetches).
    void noteFetch(Window requestor)
    {
        std::lock_guard lock(m_mutex);
        m_lastActivity = Clock::now();
        if (!m_fetches.read(requestor, m_lastActivity))
            qCDebug(lcClipboard) << "a read out of habit, not taken for the paste's";
        m_changed.notify_all();
    }

    void sendFormat(Window requestor, Atom property, const Format& offered)
    {
        Display* display = m_server.get();
        const Format format{offered.target, offered.type, offered.bytes()};
        if (static_cast<std::size_t>(format.data.size()) <= kIncrChunk) {
            XChangeProperty(display, requestor, property, format.type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(format.data.constData()),
                            static_cast<int>(format.data.size()));
            return;
        }
        // Too large for one request: handed over piece by piece as the requestor deletes
        // each piece.
        XSelectInput(display, requestor, PropertyChangeMask);
        const long size = static_cast<long>(format.data.size());
        XChangeProperty(display, requestor, property, m_atoms.incr, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&size), 1);
        m_transfers.push_back({requestor, property, format.type, format.data, 0, Clock::now()});
    }

    void continueTransfer(Window requestor, Atom property)
    {
        auto found = std::find_if(m_transfers.begin(), m_transfers.end(), [&](const Transfer& t) {
            return t.requestor == requestor && t.property == property;
        });
        if (found == m_transfers.end())
            return;
        Transfer& transfer = *found;
        const std::size_t left = static_cast<std::size_t>(transfer.data.size()) - transfer.offset;
        const std::size_t piece = std::min(left, kIncrChunk);
        XChangeProperty(
            m_server.get(), requestor, property, transfer.type, 8, PropModeReplace,
            reinterpret_cast<const unsigned char*>(transfer.data.constData() + transfer.offset),
            static_cast<int>(piece));
        XFlush(m_server.get());
        transfer.offset += piece;
        transfer.last = Clock::now();
        noteActivity();
        if (piece == 0) {
            XSelectInput(m_server.get(), requestor, NoEventMask);
            m_transfers.erase(found);
        }
    }

    void dropStaleTransfers()
    {
        const auto now = Clock::now();
        std::erase_if(m_transfers,
                      [&](const Transfer& t) { return now - t.last > kTransferTimeout; });
    }

    // --- reading, on the caller's thread -------------------------------------------------

    // Waits for an event of that type on the reader window that matches; false at deadline.
    template <typename Match>
    bool waitFor(int type, XEvent& event, Clock::time_point deadline, Match match)
    {
        Display* display = m_reader.get();
        for (;;) {
            while (XCheckTypedWindowEvent(display, m_readerWindow, type, &event)) {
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

    std::optional<Received> readProperty(Atom property, bool remove)
    {
        Display* display = m_reader.get();
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, m_readerWindow, property, 0, LONG_MAX / 4,
                               remove ? True : False, AnyPropertyType, &type, &format, &count,
                               &after, &data) != Success)
            return std::nullopt;
        x11::XPtr<unsigned char> owned(data);
        Received received;
        received.type = type;
        received.format = format;
        // Xlib hands 32-bit items over as longs.
        const std::size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
        if (data && count > 0)
            received.data = QByteArray(reinterpret_cast<const char*>(data),
                                       static_cast<qsizetype>(count * unit));
        return received;
    }

    // The formats the owner offers; empty when it offers no list.
    std::vector<Atom> readTargets(ReadSession& session)
    {
        std::vector<Atom> targets;
        if (auto list = convert(m_atoms.targets, session); list && list->type == XA_ATOM) {
            const auto* atoms = reinterpret_cast<const Atom*>(list->data.constData());
            targets.assign(atoms, atoms + list->data.size() / static_cast<int>(sizeof(Atom)));
        }
        return targets;
    }

    // The text in the first text format that the owner has (of those offered, when known).
    std::string readText(ReadSession& session, const std::vector<Atom>* offered)
    {
        auto has = [&](Atom target) {
            return !offered ||
                   std::find(offered->begin(), offered->end(), target) != offered->end();
        };
        for (Atom target : {m_atoms.utf8, m_atoms.textPlainUtf8, m_atoms.string}) {
            if (!session.whole())
                return {};
            if (!has(target))
                continue;
            if (auto data = convert(target, session); data && data->format == 8)
                return target == m_atoms.string ? latin1ToUtf8(data->data)
                                                : data->data.toStdString();
        }
        return {};
    }

    // Logs why a read ended early and who owned the clipboard; returns the reason in words.
    std::string report(const ReadSession& session, Window owner)
    {
        const std::string who = describeOwner(owner);
        std::string why;
        if (session.tooLarge)
            why = "the clipboard holds more than " + std::to_string(kSnapshotLimit >> 20) + " MiB";
        else
            why = "the clipboard's owner did not send its content in time (given up after " +
                  std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     Clock::now() - session.start)
                                     .count()) +
                  " ms)";
        qCWarning(lcClipboard).noquote()
            << "gave up reading the clipboard:" << QString::fromStdString(why) << "- owner"
            << QString::fromStdString(who);
        return why;
    }

    // The owner's window and, where it tells them, its program and process.
    std::string describeOwner(Window owner)
    {
        Display* display = m_reader.get();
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
        if (XGetWindowProperty(display, owner, XInternAtom(display, "_NET_WM_PID", False), 0, 1,
                               False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success) {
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

    // The property our transfers arrive in. An owner left behind by a read that gave up may
    // still write to its property: the next read uses another one.
    Atom property() const { return m_properties[m_propertyIndex]; }
    void abandonProperty() { m_propertyIndex = (m_propertyIndex + 1) % m_properties.size(); }

    std::optional<Received> convert(Atom target, ReadSession& session)
    {
        Display* display = m_reader.get();
        // Answers that came too late for an earlier request must not pass for this one.
        XSync(display, False);
        XEvent stale;
        while (XCheckWindowEvent(display, m_readerWindow, PropertyChangeMask, &stale)) {
        }
        while (XCheckTypedWindowEvent(display, m_readerWindow, SelectionNotify, &stale)) {
        }
        const Atom into = property();
        XDeleteProperty(display, m_readerWindow, into);
        XConvertSelection(display, m_atoms.clipboard, target, into, m_readerWindow, CurrentTime);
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
            if (session.bytes > kSnapshotLimit) {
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
            if (announced > 0 && static_cast<std::size_t>(announced) > kSnapshotLimit)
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
            if (session.bytes > kSnapshotLimit && !session.tooLarge) {
                session.tooLarge = true;
                whole.data = QByteArray();
            }
            if (!session.tooLarge)
                whole.data.append(piece->data);
        }
    }

    Selection m_selection;
    Atoms m_atoms{};
    x11::DisplayHandle m_server;
    x11::DisplayHandle m_reader;
    Window m_serverWindow = None;
    Window m_readerWindow = None;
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
    std::uint64_t m_ownAcks = 0;
    PasteFetches m_fetches;
    Clock::time_point m_lastActivity;

    std::vector<Transfer> m_transfers; // serving thread only
    std::mutex m_readMutex;
    // Reading thread only, under m_readMutex.
    std::array<Atom, 4> m_properties{};
    std::size_t m_propertyIndex = 0;
};

} // namespace

std::unique_ptr<Clipboard> createClipboard(Selection selection)
{
    return std::make_unique<X11Clipboard>(selection);
}

} // namespace platform

// SPDX-License-Identifier: MIT
// The CLIPBOARD selection. A thread with a connection of its own owns the selection, answers
// every application's requests (large ones incrementally) and watches the owner through
// XFixes; reads run on the caller's thread over a second connection, so that a read of our
// own content or a wait for an application never blocks the answers.
#include "platform/Clipboard.h"
#include "platform/Logging.h"

#include <QString>

#include "platform/x11/XErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <poll.h>
#include <set>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::size_t kIncrChunk = 256 * 1024;
constexpr auto kReadTimeout = 1000ms;
constexpr auto kOwnTimeout = 1000ms;
constexpr auto kTransferTimeout = 5s;

struct Format
{
    Atom target = None;
    Atom type = None;
    QByteArray data;
};

struct Offer
{
    std::vector<Format> formats;
    std::string text;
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
                return m_offer->text;
        }
        if (!m_reader)
            return {};
        std::lock_guard read(m_readMutex);
        if (XGetSelectionOwner(m_reader.get(), m_atoms.clipboard) == None)
            return {};
        const auto deadline = Clock::now() + kReadTimeout;
        for (Atom target : {m_atoms.utf8, m_atoms.textPlainUtf8}) {
            if (auto data = convert(target, deadline))
                return data->data.toStdString();
        }
        if (auto data = convert(m_atoms.string, deadline))
            return latin1ToUtf8(data->data);
        return {};
    }

    bool markedSecret() override
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_owned && m_offer)
                return std::any_of(
                    m_offer->formats.begin(), m_offer->formats.end(), [&](const Format& f) {
                        return f.target == m_atoms.passwordHint && f.data.trimmed() == "secret";
                    });
        }
        if (!m_reader)
            return false;
        std::lock_guard read(m_readMutex);
        if (XGetSelectionOwner(m_reader.get(), m_atoms.clipboard) == None)
            return false;
        const auto deadline = Clock::now() + kReadTimeout;
        const auto list = convert(m_atoms.targets, deadline);
        if (!list || list->type != XA_ATOM)
            return false;
        const auto* atoms = reinterpret_cast<const Atom*>(list->data.constData());
        const auto* end = atoms + list->data.size() / static_cast<int>(sizeof(Atom));
        if (std::find(atoms, end, m_atoms.passwordHint) == end)
            return false;
        const auto hint = convert(m_atoms.passwordHint, deadline);
        return hint && hint->data.trimmed() == "secret";
    }

    bool setText(const std::string& text, Content content) override
    {
        auto offer = std::make_shared<Offer>();
        offer->text = text;
        addTextFormats(*offer, text);
        if (content == Content::Transient)
            offer->formats.push_back({m_atoms.passwordHint, m_atoms.passwordHint, "secret"});
        return own(std::move(offer));
    }

    ClipboardSnapshot save() override
    {
        ClipboardSnapshot snapshot;
        {
            std::lock_guard lock(m_mutex);
            if (m_owned && m_offer) {
                snapshot.hadOwner = true;
                snapshot.text = m_offer->text;
                for (const Format& format : m_offer->formats)
                    snapshot.formats.emplace_back(atomName(format.target), format.data);
                return snapshot;
            }
        }
        if (!m_reader)
            return snapshot;
        std::lock_guard read(m_readMutex);
        if (XGetSelectionOwner(m_reader.get(), m_atoms.clipboard) == None)
            return snapshot;
        snapshot.hadOwner = true;
        m_timedOut = false;
        const auto deadline = Clock::now() + kReadTimeout;
        std::vector<Atom> targets;
        if (auto list = convert(m_atoms.targets, deadline); list && list->type == XA_ATOM) {
            const auto* atoms = reinterpret_cast<const Atom*>(list->data.constData());
            targets.assign(atoms, atoms + list->data.size() / static_cast<int>(sizeof(Atom)));
        }
        std::size_t total = 0;
        std::optional<std::string> utf8;
        std::optional<std::string> latin1;
        std::set<Atom> seen;
        for (Atom target : targets) {
            if (m_atoms.isMeta(target) || !seen.insert(target).second)
                continue;
            auto data = convert(target, deadline);
            if (!data || data->format != 8)
                continue;
            if (target == m_atoms.utf8 || target == m_atoms.textPlainUtf8)
                utf8 = utf8 ? utf8 : std::optional(data->data.toStdString());
            else if (target == m_atoms.string)
                latin1 = latin1ToUtf8(data->data);
            total += static_cast<std::size_t>(data->data.size());
            if (total > kSnapshotLimit) {
                snapshot.textOnly = true;
                snapshot.formats.clear();
                break;
            }
            snapshot.formats.emplace_back(atomName(target), std::move(data->data));
        }
        if (utf8)
            snapshot.text = *utf8;
        else if (latin1)
            snapshot.text = *latin1;
        else if (targets.empty() || snapshot.textOnly) {
            const auto textDeadline = Clock::now() + kReadTimeout;
            if (auto data = convert(m_atoms.utf8, textDeadline))
                snapshot.text = data->data.toStdString();
            else if (auto plain = convert(m_atoms.string, textDeadline))
                snapshot.text = latin1ToUtf8(plain->data);
        }
        if (targets.empty() && !snapshot.text.empty())
            snapshot.textOnly = true;
        snapshot.complete = !m_timedOut;
        if (m_timedOut)
            qCWarning(lcClipboard) << "the clipboard's owner did not answer in time";
        return snapshot;
    }

    bool restore(const ClipboardSnapshot& snapshot) override
    {
        if (!snapshot.hadOwner)
            return disown();
        if (!m_reader)
            return false;
        auto offer = std::make_shared<Offer>();
        offer->text = snapshot.text;
        if (snapshot.textOnly || snapshot.formats.empty()) {
            addTextFormats(*offer, snapshot.text);
        } else {
            std::lock_guard read(m_readMutex);
            for (const auto& [name, data] : snapshot.formats) {
                const Atom target = XInternAtom(m_reader.get(), name.c_str(), False);
                const Atom type = target == m_atoms.text ? m_atoms.utf8 : target;
                offer->formats.push_back({target, type, data});
            }
        }
        return own(std::move(offer));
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
            if (m_fetches > 0 && now - m_lastActivity >= quiet)
                return true;
            if (now >= deadline)
                return false;
            const auto until =
                m_fetches > 0 ? std::min(deadline, m_lastActivity + quiet) : deadline;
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

    void addTextFormats(Offer& offer, const std::string& text) const
    {
        const QByteArray utf8 = QByteArray::fromStdString(text);
        offer.formats.push_back({m_atoms.utf8, m_atoms.utf8, utf8});
        offer.formats.push_back({m_atoms.textPlainUtf8, m_atoms.textPlainUtf8, utf8});
        offer.formats.push_back(
            {m_atoms.string, m_atoms.string, QString::fromStdString(text).toLatin1()});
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

    bool own(std::shared_ptr<const Offer> offer)
    {
        if (!m_server)
            return false;
        std::unique_lock lock(m_mutex);
        m_offer = std::move(offer);
        m_fetches = 0;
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
                noteActivity(false);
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
                    noteActivity(true);
                }
            }
        }
        XSendEvent(display, request.requestor, False, NoEventMask,
                   reinterpret_cast<XEvent*>(&reply));
        XFlush(display);
    }

    void noteActivity(bool fetch)
    {
        std::lock_guard lock(m_mutex);
        m_lastActivity = Clock::now();
        if (fetch)
            ++m_fetches;
        m_changed.notify_all();
    }

    void sendFormat(Window requestor, Atom property, const Format& format)
    {
        Display* display = m_server.get();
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
        noteActivity(false);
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

    std::optional<Received> readProperty(bool remove)
    {
        Display* display = m_reader.get();
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, m_readerWindow, m_atoms.property, 0, LONG_MAX / 4,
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

    std::optional<Received> convert(Atom target, Clock::time_point deadline)
    {
        Display* display = m_reader.get();
        // Answers that came too late for an earlier request must not pass for this one.
        XSync(display, False);
        XEvent stale;
        while (XCheckWindowEvent(display, m_readerWindow, PropertyChangeMask, &stale)) {
        }
        while (XCheckTypedWindowEvent(display, m_readerWindow, SelectionNotify, &stale)) {
        }
        XDeleteProperty(display, m_readerWindow, m_atoms.property);
        XConvertSelection(display, m_atoms.clipboard, target, m_atoms.property, m_readerWindow,
                          CurrentTime);
        XFlush(display);
        XEvent event;
        if (!waitFor(SelectionNotify, event, deadline, [&](const XEvent& e) {
                return e.xselection.selection == m_atoms.clipboard && e.xselection.target == target;
            })) {
            m_timedOut = true;
            return std::nullopt;
        }
        if (event.xselection.property == None)
            return std::nullopt;
        std::optional<Received> received = readProperty(true);
        if (!received || received->type != m_atoms.incr)
            return received;

        // Incremental: each piece arrives as a new value once we deleted the previous one.
        Received whole;
        whole.format = 8;
        bool tooLarge = false;
        for (;;) {
            const auto pieceDeadline = std::max(deadline, Clock::now() + kReadTimeout);
            if (!waitFor(PropertyNotify, event, pieceDeadline, [&](const XEvent& e) {
                    return e.xproperty.atom == m_atoms.property &&
                           e.xproperty.state == PropertyNewValue;
                })) {
                m_timedOut = true;
                return std::nullopt;
            }
            std::optional<Received> piece = readProperty(true);
            if (!piece)
                return std::nullopt;
            // The notice of the INCR property itself, already deleted: not a piece.
            if (piece->type == None)
                continue;
            if (piece->data.isEmpty()) {
                if (tooLarge)
                    whole.format = 0;
                return whole;
            }
            whole.type = piece->type;
            if (static_cast<std::size_t>(whole.data.size() + piece->data.size()) >
                kSnapshotLimit + kIncrChunk) {
                // Still read to its end, so that the owner is not left waiting, but not kept.
                tooLarge = true;
                whole.data.clear();
            }
            if (!tooLarge)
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
    int m_fetches = 0;
    Clock::time_point m_lastActivity;

    std::vector<Transfer> m_transfers; // serving thread only
    std::mutex m_readMutex;
    bool m_timedOut = false; // reading thread only, under m_readMutex
};

} // namespace

std::unique_ptr<Clipboard> createClipboard(Selection selection)
{
    return std::make_unique<X11Clipboard>(selection);
}

} // namespace platform

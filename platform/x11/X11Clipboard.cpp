// SPDX-License-Identifier: MIT
// The desktop's clipboard over a selection: the serving side answers other applications on
// a thread of its own, the reading side reads another owner's content on the caller's thread,
// each over a connection of its own, so that a read of our own content or a wait for an
// application never blocks the answers.
#include "platform/Clipboard.h"
#include "platform/Logging.h"
#include <QMetaObject>

#include "platform/x11/SelectionReader.h"
#include "platform/x11/SelectionServer.h"
#include "platform/x11/X11Factories.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {
namespace {

using x11::Format;
using x11::Offer;

// How long a new content stays before it is read for the snapshot.
constexpr std::chrono::milliseconds kKeepAfter{400};

class X11Clipboard : public Clipboard
{
public:
    explicit X11Clipboard(Selection selection) : m_selection(selection)
    {
        x11::SelectionServer::Events events;
        events.ownerChanged = [this](bool ours) {
            if (!ours)
                keepSnapshotSoon();
            QMetaObject::invokeMethod(
                this, [this, ours] { emit ownerChanged(ours); }, Qt::QueuedConnection);
        };
        events.ownerGone = [this] {
            QMetaObject::invokeMethod(
                this, [this] { emit ownerGone(); }, Qt::QueuedConnection);
        };
        m_server = std::make_unique<x11::SelectionServer>(
            selection == Selection::Primary ? "PRIMARY" : "CLIPBOARD", std::move(events));
        if (m_server->ready())
            m_reader = std::make_unique<x11::SelectionReader>(m_server->atoms());
        if (!m_server->ready() || !m_reader->ready()) {
            qCWarning(lcClipboard) << "cannot open the display for the clipboard";
            m_reader.reset();
            m_server.reset();
            return;
        }
        m_reader->setOwnWindow(m_server->window());
        // The user's clipboard is read when it changes, off the hot key's path: an expansion
        // then saves it without waking its owner. PRIMARY changes with every selection made
        // and is saved at the hot key as before.
        if (selection == Selection::Clipboard) {
            m_keeper = std::thread([this] { keepSnapshots(); });
            keepSnapshotSoon();
        }
    }

    ~X11Clipboard() override
    {
        // What we own would go with us: a desktop clipboard manager is asked to take a copy
        // first. It fetches every format from the serving thread, which still runs here.
        // Clipboard managers keep CLIPBOARD only.
        if (m_keeper.joinable()) {
            {
                std::lock_guard lock(m_keepMutex);
                m_keeperStops = true;
            }
            m_keepWake.notify_one();
            m_keeper.join();
        }
        if (m_selection == Selection::Clipboard && m_reader && ownedByUs())
            m_reader->handOverToManager();
        m_server.reset();
    }

    Serial snapshotsKept() const override { return m_snapshotsKept.load(); }

    std::string text() override
    {
        if (std::shared_ptr<const Offer> offer = ownOffer())
            return offer->text.toStdString();
        return m_reader ? m_reader->text() : std::string();
    }

    bool markedSecret() override { return read().secret; }

    ClipboardText read() override
    {
        if (std::shared_ptr<const Offer> offer = ownOffer()) {
            ClipboardText result;
            result.text = offer->text.toStdString();
            const Atom hint = m_server->atoms().passwordHint;
            result.secret =
                std::any_of(offer->formats.begin(), offer->formats.end(), [&](const Format& f) {
                    return f.target == hint && f.data.trimmed() == "secret";
                });
            return result;
        }
        return m_reader ? m_reader->read() : ClipboardText{};
    }

    ClipboardSnapshot save() override
    {
        // The names are round trips to the server, asked on the reading side: the serving
        // side's state is not held meanwhile.
        if (std::shared_ptr<const Offer> offer = ownOffer()) {
            ClipboardSnapshot snapshot;
            snapshot.hadOwner = true;
            snapshot.text = offer->text.toStdString();
            for (const Format& format : offer->formats)
                snapshot.formats.emplace_back(m_reader->atomName(format.target), format.bytes());
            return snapshot;
        }
        return m_reader ? m_reader->save() : ClipboardSnapshot{};
    }

    bool setText(const std::string& text, Content content) override
    {
        return beginSetText(text, content)();
    }

    std::function<bool()> beginSetText(const std::string& text, Content content) override
    {
        if (!m_server)
            return [] { return false; };
        const x11::Atoms& atoms = m_server->atoms();
        auto offer = std::make_shared<Offer>();
        offer->text = QByteArray::fromStdString(text);
        x11::addTextFormats(*offer, atoms);
        if (content == Content::Transient)
            offer->formats.push_back({atoms.passwordHint, atoms.passwordHint, "secret"});
        const std::uint64_t request = m_server->beginOwn(std::move(offer), true);
        return [this, request] { return m_server->waitOwned(request); };
    }

    void useEventTime(std::uint32_t time) override
    {
        if (m_server)
            m_server->useEventTime(static_cast<Time>(time));
    }

    bool restore(const ClipboardSnapshot& snapshot) override
    {
        // Only what was read whole can be given back: anything else would replace the
        // user's content with part of it.
        if (!snapshot.complete)
            return false;
        if (!m_server)
            return false;
        if (!snapshot.hadOwner)
            return m_server->disown();
        const x11::Atoms& atoms = m_server->atoms();
        auto offer = std::make_shared<Offer>();
        offer->text = QByteArray::fromStdString(snapshot.text);
        if (snapshot.textOnly || snapshot.formats.empty()) {
            x11::addTextFormats(*offer, atoms);
        } else {
            for (const auto& [name, data] : snapshot.formats) {
                const Atom target = m_reader->intern(name);
                const Atom type = target == atoms.text ? atoms.utf8 : target;
                offer->formats.push_back({target, type, data});
            }
        }
        return m_server->own(std::move(offer), false);
    }

    bool ownedByUs() const override { return m_server && m_server->ownedByUs(); }

    Serial foreignOwnerChanges() const override
    {
        return m_server ? m_server->foreignOwnerChanges() : 0;
    }

    bool waitForForeignOwner(Serial since, std::chrono::milliseconds timeout) override
    {
        return m_server && m_server->waitForForeignOwner(since, timeout);
    }

    bool waitForCopy(Serial since, std::uint64_t window, std::chrono::milliseconds timeout,
                     std::chrono::milliseconds cap) override
    {
        return m_server && m_server->waitForCopy(since, static_cast<Window>(window), timeout, cap);
    }

    void fencePaste(std::uint64_t window) override
    {
        if (m_server)
            m_server->fencePaste(static_cast<Window>(window));
    }

    bool waitForFetched(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) override
    {
        return m_server && m_server->waitForFetched(quiet, timeout);
    }

private:
    // Called on the serving thread: the keeper reads on a thread of its own.
    void keepSnapshotSoon()
    {
        {
            std::lock_guard lock(m_keepMutex);
            m_keepPending = true;
        }
        m_keepWake.notify_one();
    }

    void keepSnapshots()
    {
        std::unique_lock lock(m_keepMutex);
        for (;;) {
            m_keepWake.wait(lock, [this] { return m_keepPending || m_keeperStops; });
            // Read once the content has stayed for a moment, not at once: a paste often
            // follows a copy at once, and an owner that serves one large transfer at a time
            // (xclip) drops a request that comes during ours. Changes meanwhile are read as
            // one: the latest content.
            while (m_keepPending && !m_keeperStops) {
                m_keepPending = false;
                m_keepWake.wait_for(lock, kKeepAfter,
                                    [this] { return m_keepPending || m_keeperStops; });
            }
            if (m_keeperStops)
                return;
            lock.unlock();
            if (m_reader->keepSnapshot())
                ++m_snapshotsKept;
            lock.lock();
        }
    }

    std::shared_ptr<const Offer> ownOffer() const
    {
        return m_server ? m_server->ownOffer() : nullptr;
    }

    Selection m_selection;
    std::unique_ptr<x11::SelectionServer> m_server;
    std::unique_ptr<x11::SelectionReader> m_reader;
    std::thread m_keeper;
    std::mutex m_keepMutex;
    std::condition_variable m_keepWake;
    bool m_keepPending = false;
    bool m_keeperStops = false;
    std::atomic<Serial> m_snapshotsKept{0};
};

} // namespace

std::unique_ptr<Clipboard> x11::createClipboard(Selection selection)
{
    return std::make_unique<X11Clipboard>(selection);
}

} // namespace platform

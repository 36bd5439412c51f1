// SPDX-License-Identifier: MIT
// Requests our clipboard serves that xclip cannot make: the TIMESTAMP target, two large
// transfers into one window at once; takes at an input's time, made on the caller's thread;
// and serving without a wake pipe.
#include "platform/x11/WakePipe.h"
#include "tests/platform/X11ClipboardFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <functional>
#include <future>
#include <poll.h>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace std::chrono_literals;
using platform::Clipboard;
using testsupport::X11ClipboardTest;
using testsupport::XSession;

namespace {

// A requestor of our own, speaking Xlib directly where xclip cannot: several conversions at
// once into one window, pieces taken in the order a test chooses.
class Requestor
{
public:
    explicit Requestor(const std::string& display)
    {
        m_display = XOpenDisplay(display.c_str());
        if (!m_display)
            return;
        m_window =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(m_display, m_window, PropertyChangeMask);
        m_clipboard = atom("CLIPBOARD");
        XSync(m_display, False);
    }
    ~Requestor()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool ready() const { return m_display != nullptr; }
    Atom atom(const char* name) { return XInternAtom(m_display, name, False); }

    // The server's time now.
    Time now()
    {
        const Atom stamp = atom("REQUESTOR_NOW");
        XChangeProperty(m_display, m_window, stamp, XA_ATOM, 32, PropModeAppend, nullptr, 0);
        XEvent event;
        return next(event, PropertyNotify,
                    [&](const XEvent& e) { return e.xproperty.atom == stamp; })
                   ? event.xproperty.time
                   : 0;
    }

    void convert(Atom target, Atom property)
    {
        XConvertSelection(m_display, m_clipboard, target, property, m_window, CurrentTime);
        XFlush(m_display);
    }

    // The answer to a conversion into that property: its type and bytes (as Xlib hands
    // them), deleting it; nullopt when it was refused or did not come.
    std::optional<std::pair<Atom, std::string>> answer(Atom property)
    {
        XEvent event;
        if (!next(event, SelectionNotify,
                  [&](const XEvent& e) { return e.xselection.property == property; }))
            return std::nullopt;
        return take(property);
    }

    // The next piece of an incremental transfer into that property; empty at its end.
    std::optional<std::string> piece(Atom property)
    {
        for (;;) {
            XEvent event;
            if (!next(event, PropertyNotify, [&](const XEvent& e) {
                    return e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
                }))
                return std::nullopt;
            auto taken = take(property);
            if (!taken)
                return std::nullopt;
            // The notice of the INCR announcement, already taken: not a piece.
            if (taken->first != None)
                return taken->second;
        }
    }

private:
    std::optional<std::pair<Atom, std::string>> take(Atom property)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(m_display, m_window, property, 0, LONG_MAX / 4, True,
                               AnyPropertyType, &type, &format, &count, &after, &data) != Success)
            return std::nullopt;
        const std::size_t unit = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
        std::string bytes(data ? reinterpret_cast<const char*>(data) : "", data ? count * unit : 0);
        if (data)
            XFree(data);
        XFlush(m_display);
        return std::pair(type, bytes);
    }

    // Takes the next matching event; the others stay queued for the transfers they belong to.
    bool next(XEvent& event, int type, std::function<bool(const XEvent&)> match)
    {
        struct Want
        {
            int type;
            Window window;
            std::function<bool(const XEvent&)>* match;
        } want{type, m_window, &match};
        auto wanted = [](Display*, XEvent* e, XPointer arg) -> Bool {
            const auto* w = reinterpret_cast<const Want*>(arg);
            return e->type == w->type && e->xany.window == w->window && (*w->match)(*e);
        };
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (XCheckIfEvent(m_display, &event, wanted, reinterpret_cast<XPointer>(&want)))
                return true;
            pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
            ::poll(&fd, 1, 50);
        }
        return false;
    }

    Display* m_display = nullptr;
    Window m_window = 0;
    Atom m_clipboard = None;
};

} // namespace

TEST_F(X11ClipboardTest, TimestampIsTheTimeWeTookTheClipboard)
{
    Requestor requestor(session.display());
    ASSERT_TRUE(requestor.ready());
    const Time before = requestor.now();
    ASSERT_TRUE(clipboard->setText("stamped"));
    const Time after = requestor.now();
    ASSERT_NE(before, 0u);
    const Atom property = requestor.atom("STAMP");
    requestor.convert(requestor.atom("TIMESTAMP"), property);
    const auto answer = requestor.answer(property);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->first, XA_INTEGER);
    ASSERT_EQ(answer->second.size(), sizeof(long));
    const auto taken = static_cast<Time>(*reinterpret_cast<const long*>(answer->second.data()));
    EXPECT_GE(taken, before);
    EXPECT_LE(taken, after);
}

// The time we answer for the TIMESTAMP target; 0 when refused.
Time ownershipTime(Requestor& requestor)
{
    const Atom property = requestor.atom("STAMP");
    requestor.convert(requestor.atom("TIMESTAMP"), property);
    const auto answer = requestor.answer(property);
    if (!answer || answer->first != XA_INTEGER || answer->second.size() != sizeof(long))
        return 0;
    return static_cast<Time>(*reinterpret_cast<const long*>(answer->second.data()));
}

TEST_F(X11ClipboardTest, TheClipboardIsTakenAtTheInputsTimeWhenTheServerAcceptsIt)
{
    Requestor requestor(session.display());
    ASSERT_TRUE(requestor.ready());
    otherCopies("theirs");
    // An input after the other application's copy: its time is the ownership's.
    const Time input = requestor.now();
    ASSERT_NE(input, 0u);
    clipboard->useEventTime(static_cast<std::uint32_t>(input));
    ASSERT_TRUE(clipboard->setText("ours"));
    EXPECT_TRUE(clipboard->ownedByUs());
    EXPECT_EQ(pasted(), "ours");
    EXPECT_EQ(ownershipTime(requestor), input);

    // A time the server does not take (past its clock, as a stale one before another owner
    // is refused too): the clipboard is still ours, at the server's time then.
    otherCopies("theirs again");
    const Time before = requestor.now();
    clipboard->useEventTime(static_cast<std::uint32_t>(before + 3600 * 1000));
    ASSERT_TRUE(clipboard->setText("ours again"));
    const Time after = requestor.now();
    EXPECT_TRUE(clipboard->ownedByUs());
    EXPECT_EQ(pasted(), "ours again");
    const Time taken = ownershipTime(requestor);
    EXPECT_GE(taken, before);
    EXPECT_LE(taken, after);
}

// A take at an input's time is made on the caller's thread, over the serving connection: the
// notice of it that the server sends back is read with the take's reply, into Xlib's queue,
// where no poll() sees it. The serving thread still tells it, as ours, with nothing else
// coming to wake it, and counts no other owner for it.
TEST_F(X11ClipboardTest, OurOwnTakeIsToldAsOursAndAsNoOtherOwner)
{
    Requestor requestor(session.display());
    ASSERT_TRUE(requestor.ready());
    std::unique_ptr<Clipboard> primary = platform::createClipboard(platform::Selection::Primary);
    for (Clipboard* selection : {clipboard.get(), primary.get()}) {
        SCOPED_TRACE(selection == primary.get() ? "PRIMARY" : "CLIPBOARD");
        QSignalSpy changes(selection, &Clipboard::ownerChanged);
        const auto before = selection->foreignOwnerChanges();
        selection->useEventTime(static_cast<std::uint32_t>(requestor.now()));
        ASSERT_TRUE(selection->setText("ours"));
        EXPECT_TRUE(selection->ownedByUs());
        ASSERT_TRUE(XSession::waitUntil(
            [&] {
                QCoreApplication::processEvents();
                return changes.count() >= 1;
            },
            5s))
            << "the notice of our own take was not handled";
        EXPECT_TRUE(changes.last().at(0).toBool());
        EXPECT_EQ(selection->foreignOwnerChanges(), before);
        EXPECT_TRUE(selection->ownedByUs());
    }
}

// The clear of an empty clipboard given back and the take that follows it go to the server in
// the order they were asked: the clear never removes the take after it.
TEST_F(X11ClipboardTest, ATakeRightAfterAClearStaysOurs)
{
    Requestor requestor(session.display());
    ASSERT_TRUE(requestor.ready());
    const platform::ClipboardSnapshot empty = clipboard->save();
    ASSERT_FALSE(empty.hadOwner);
    clipboard->useEventTime(static_cast<std::uint32_t>(requestor.now()));
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const std::string text = "taken after the clear " + std::to_string(round);
        ASSERT_TRUE(clipboard->setText("passing"));
        ASSERT_TRUE(clipboard->restore(empty));
        ASSERT_TRUE(clipboard->setText(text));
        EXPECT_TRUE(clipboard->ownedByUs());
        EXPECT_EQ(pasted(), text);
    }
}

TEST_F(X11ClipboardTest, TwoLargeTransfersToOneWindowBothComplete)
{
    std::string big;
    for (int i = 0; big.size() < 1'000'000; ++i)
        big += "row " + std::to_string(i) + "\n";
    ASSERT_TRUE(clipboard->setText(big));
    Requestor requestor(session.display());
    ASSERT_TRUE(requestor.ready());
    const Atom first = requestor.atom("FIRST");
    const Atom second = requestor.atom("SECOND");
    requestor.convert(requestor.atom("UTF8_STRING"), first);
    requestor.convert(requestor.atom("text/plain;charset=utf-8"), second);
    const Atom incr = requestor.atom("INCR");
    const auto firstAnswer = requestor.answer(first);
    const auto secondAnswer = requestor.answer(second);
    ASSERT_TRUE(firstAnswer && secondAnswer);
    ASSERT_EQ(firstAnswer->first, incr);
    ASSERT_EQ(secondAnswer->first, incr);

    // The first is taken to its end while the second waits at its first piece; the second
    // then goes on after the first is over.
    auto receive = [&](Atom property) {
        std::string whole;
        while (auto piece = requestor.piece(property)) {
            if (piece->empty())
                return std::optional(whole);
            whole += *piece;
        }
        return std::optional<std::string>();
    };
    const auto firstWhole = receive(first);
    ASSERT_TRUE(firstWhole) << "the first transfer stopped";
    EXPECT_TRUE(*firstWhole == big) << firstWhole->size() << " bytes of " << big.size();
    const auto secondWhole = receive(second);
    ASSERT_TRUE(secondWhole) << "the second transfer stopped when the first ended";
    EXPECT_TRUE(*secondWhole == big) << secondWhole->size() << " bytes of " << big.size();
}

namespace {

int failingPipe(int*)
{
    errno = EMFILE;
    return -1;
}

QString lastWarning;

void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        lastWarning = message;
}

} // namespace

TEST_F(X11ClipboardTest, WithoutAWakePipeTheClipboardStillServesAndStops)
{
    clipboard.reset();
    platform::x11::setWakePipeMaker(failingPipe);
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    clipboard = platform::createClipboard();
    qInstallMessageHandler(previous);
    platform::x11::setWakePipeMaker(nullptr);
    EXPECT_TRUE(lastWarning.contains("no wake pipe")) << lastWarning.toStdString();

    ASSERT_TRUE(clipboard->setText("served without a pipe"));
    EXPECT_EQ(pasted("UTF8_STRING"), "served without a pipe");
    otherCopies("theirs");
    EXPECT_EQ(clipboard->text(), "theirs");

    // The serving thread is stopped and joined however it waits.
    auto gone = std::async(std::launch::async, [&] { clipboard.reset(); });
    EXPECT_EQ(gone.wait_for(10s), std::future_status::ready) << "the clipboard's thread hangs";
}
// SPDX-License-Identifier: MIT
// The CLIPBOARD selection against other X clients on a private server: what they paste from
// us, what we read and keep from them, large contents in pieces, and the evidence we wait for.
#include "platform/Clipboard.h"
#include "platform/x11/WakePipe.h"
#include "tests/support/FileText.h"
#include "tests/support/XSession.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <poll.h>
#include <sstream>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace std::chrono_literals;
using platform::Clipboard;
using testsupport::Process;
using testsupport::XSession;

using testsupport::readFile;

namespace {

class X11ClipboardTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "platform_x11_clipboard";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
    }

    void SetUp() override
    {
        ASSERT_TRUE(session.ready()) << session.why();
        ::setenv("DISPLAY", session.display().c_str(), 1);
        clipboard = platform::createClipboard();
    }

    // Another application owns the clipboard with these bytes under one target.
    void otherCopies(const std::string& bytes, const std::string& target = "UTF8_STRING")
    {
        const std::string path = session.file("other-" + std::to_string(++files));
        std::ofstream(path, std::ios::binary) << bytes;
        owners.push_back(session.launch(
            {"xclip", "-quiet", "-selection", "clipboard", "-t", target, "-i", path}, "xclip-in"));
        ASSERT_TRUE(XSession::waitUntil(
            [&] { return !clipboard->ownedByUs() && pasted(target) == bytes; }, 10s))
            << "another application could not take the clipboard";
    }

    // What another application pastes for that target; nullopt when it gets nothing.
    std::optional<std::string> pasted(const std::string& target = "UTF8_STRING")
    {
        const std::string log = "xclip-out-" + std::to_string(++files);
        auto reader = session.launch({"xclip", "-selection", "clipboard", "-t", target, "-o"}, log);
        if (!reader)
            return std::nullopt;
        const auto code = reader->waitForExit(20s);
        if (code != 0)
            return std::nullopt;
        return readFile(session.file("logs/" + log + ".log"));
    }

    XSession session;
    std::unique_ptr<Clipboard> clipboard;
    std::vector<std::unique_ptr<Process>> owners;
    int files = 0;
};

TEST_F(X11ClipboardTest, OurTextIsPastedInEveryTextFormat)
{
    const std::string text = "line one\nline two é ß 日本語";
    ASSERT_TRUE(clipboard->setText(text));
    EXPECT_TRUE(clipboard->ownedByUs());
    EXPECT_EQ(clipboard->text(), text);
    EXPECT_EQ(pasted("UTF8_STRING"), text);
    EXPECT_EQ(pasted("text/plain;charset=utf-8"), text);
    EXPECT_EQ(pasted("TEXT"), text);
    EXPECT_EQ(pasted("STRING"), "line one\nline two \xE9 \xDF ???"); // Latin-1
    const auto targets = pasted("TARGETS");
    ASSERT_TRUE(targets);
    EXPECT_EQ(targets->find("x-kde-passwordManagerHint"), std::string::npos);

    // Our passing contents tell clipboard managers to leave them out.
    ASSERT_TRUE(clipboard->setText("cb_empty123", Clipboard::Content::Transient));
    EXPECT_EQ(pasted("x-kde-passwordManagerHint"), "secret");
}

TEST_F(X11ClipboardTest, AnotherOwnerIsSeenReadAndTold)
{
    ASSERT_TRUE(clipboard->setText("ours"));
    QSignalSpy changes(clipboard.get(), &Clipboard::ownerChanged);
    const auto before = clipboard->foreignOwnerChanges();
    otherCopies("theirs é");
    EXPECT_TRUE(clipboard->waitForForeignOwner(before, 1s));
    EXPECT_FALSE(clipboard->ownedByUs());
    EXPECT_EQ(clipboard->text(), "theirs é");
    // Told in our own thread: ours first, then theirs.
    EXPECT_TRUE(XSession::waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return changes.count() >= 1 && !changes.last().at(0).toBool();
        },
        5s));
    // No change since: the wait ends by its timeout.
    EXPECT_FALSE(clipboard->waitForForeignOwner(clipboard->foreignOwnerChanges(), 50ms));
}

TEST_F(X11ClipboardTest, ASnapshotGivesBackEveryFormatWhole)
{
    std::string picture = "\x89PNG\r\n\x1a\n";
    for (int i = 0; i < 5000; ++i)
        picture += static_cast<char>(i * 7);
    otherCopies(picture, "image/png");
    const platform::ClipboardSnapshot saved = clipboard->save();
    EXPECT_TRUE(saved.hadOwner);
    EXPECT_FALSE(saved.textOnly);
    ASSERT_TRUE(clipboard->setText("replacement", Clipboard::Content::Transient));
    EXPECT_EQ(pasted("UTF8_STRING"), "replacement");

    ASSERT_TRUE(clipboard->restore(saved));
    EXPECT_EQ(pasted("image/png"), picture);
    const auto targets = pasted("TARGETS");
    ASSERT_TRUE(targets);
    EXPECT_NE(targets->find("image/png"), std::string::npos);
    // The picture is not turned into text.
    EXPECT_FALSE(pasted("UTF8_STRING"));
}

TEST_F(X11ClipboardTest, LargeContentsTravelInPiecesBothWays)
{
    std::string big;
    big.reserve(3'000'000);
    for (int i = 0; big.size() < 3'000'000; ++i)
        big += "line " + std::to_string(i) + " é\n";
    otherCopies(big);
    const std::string read = clipboard->text();
    EXPECT_TRUE(read == big) << read.size() << " bytes read of " << big.size();
    const platform::ClipboardSnapshot saved = clipboard->save();
    EXPECT_TRUE(saved.text == big) << saved.text.size() << " bytes kept of " << big.size();

    ASSERT_TRUE(clipboard->setText("small"));
    ASSERT_TRUE(clipboard->restore(saved));
    const std::string back = pasted("UTF8_STRING").value_or("");
    EXPECT_TRUE(back == big) << back.size() << " bytes pasted of " << big.size();
}

TEST_F(X11ClipboardTest, AnEmptyClipboardIsGivenBackEmpty)
{
    const platform::ClipboardSnapshot saved = clipboard->save();
    EXPECT_FALSE(saved.hadOwner);
    EXPECT_EQ(clipboard->text(), "");
    ASSERT_TRUE(clipboard->setText("passing", Clipboard::Content::Transient));
    ASSERT_TRUE(clipboard->restore(saved));
    EXPECT_TRUE(XSession::waitUntil([&] { return !session.clipboardText().has_value(); }, 5s));
    EXPECT_FALSE(clipboard->ownedByUs());
}

TEST_F(X11ClipboardTest, FetchedMeansSomeoneTookOurTextAndThenWentQuiet)
{
    ASSERT_TRUE(clipboard->setText("to paste"));
    EXPECT_FALSE(clipboard->waitForFetched(20ms, 100ms));
    auto reader = session.launch({"xclip", "-selection", "clipboard", "-o"}, "reader");
    EXPECT_TRUE(clipboard->waitForFetched(20ms, 5s));
    reader->waitForExit(5s);
    // Each new content needs its own fetch.
    ASSERT_TRUE(clipboard->setText("next"));
    EXPECT_FALSE(clipboard->waitForFetched(20ms, 100ms));
}

// A desktop clipboard manager as the freedesktop convention has it: owns CLIPBOARD_MANAGER and,
// asked for SAVE_TARGETS, copies the clipboard's text before it answers.
class FakeClipboardManager
{
public:
    explicit FakeClipboardManager(const std::string& display)
    {
        m_display = XOpenDisplay(display.c_str());
        m_window =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_manager = XInternAtom(m_display, "CLIPBOARD_MANAGER", False);
        XSetSelectionOwner(m_display, m_manager, m_window, CurrentTime);
        XSync(m_display, False);
        m_thread = std::thread([this] { serve(); });
    }
    ~FakeClipboardManager()
    {
        if (m_thread.joinable())
            m_thread.join();
        XCloseDisplay(m_display);
    }
    // Waits for the hand-over to end; what the manager kept.
    std::string kept()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_kept;
    }

private:
    bool next(XEvent& event, int type)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (XCheckTypedEvent(m_display, type, &event))
                return true;
            pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
            ::poll(&fd, 1, 50);
        }
        return false;
    }

    void serve()
    {
        XEvent event;
        if (!next(event, SelectionRequest))
            return;
        const XSelectionRequestEvent request = event.xselectionrequest;
        const Atom clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        const Atom property = XInternAtom(m_display, "KEPT", False);
        XConvertSelection(m_display, clipboard, utf8, property, m_window, CurrentTime);
        XFlush(m_display);
        if (next(event, SelectionNotify) && event.xselection.property != None) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(m_display, m_window, property, 0, 1 << 20, True, AnyPropertyType,
                               &type, &format, &count, &after, &data);
            if (data) {
                m_kept.assign(reinterpret_cast<char*>(data), count);
                XFree(data);
            }
        }
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.property = request.property;
        reply.time = request.time;
        XChangeProperty(m_display, request.requestor, request.property, XA_ATOM, 32,
                        PropModeReplace, nullptr, 0);
        XSendEvent(m_display, request.requestor, False, NoEventMask,
                   reinterpret_cast<XEvent*>(&reply));
        XFlush(m_display);
    }

    Display* m_display = nullptr;
    Window m_window = 0;
    Atom m_manager = 0;
    std::thread m_thread;
    std::string m_kept;
};

TEST_F(X11ClipboardTest, AnOwnerThatNeverAnswersGivesAnIncompleteSnapshot)
{
    // Takes the clipboard and then answers nothing, as a hung application does.
    Display* hung = XOpenDisplay(session.display().c_str());
    ASSERT_NE(hung, nullptr);
    const Window window = XCreateSimpleWindow(hung, DefaultRootWindow(hung), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(hung, XInternAtom(hung, "CLIPBOARD", False), window, CurrentTime);
    XSync(hung, False);

    const platform::ClipboardSnapshot saved = clipboard->save();
    EXPECT_TRUE(saved.hadOwner);
    EXPECT_FALSE(saved.complete);
    EXPECT_EQ(clipboard->text(), "");
    XCloseDisplay(hung);

    // An owner that answers, even with nothing, gives a complete one.
    otherCopies("answered");
    EXPECT_TRUE(clipboard->save().complete);
}

TEST_F(X11ClipboardTest, ContentOverTheLimitIsNeverReplaced)
{
    const std::string huge(Clipboard::kSnapshotLimit + 4'000'000, 'h');
    otherCopies(huge);
    const platform::ClipboardSnapshot saved = clipboard->save();
    EXPECT_TRUE(saved.hadOwner);
    EXPECT_FALSE(saved.complete);
    EXPECT_NE(saved.why.find("more than 64 MiB"), std::string::npos) << saved.why;
    // Giving back what could not be kept whole does nothing: the owner keeps its content.
    EXPECT_FALSE(clipboard->restore(saved));
    EXPECT_FALSE(clipboard->ownedByUs());
    const auto after = pasted("UTF8_STRING");
    EXPECT_EQ(after ? after->size() : 0u, huge.size());

    const platform::ClipboardText copied = clipboard->read();
    EXPECT_FALSE(copied.complete);
    EXPECT_TRUE(copied.text.empty());
}

TEST_F(X11ClipboardTest, OwnersThatSendTooSlowlyOrNeverAreGivenUpOn)
{
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{CLIPBOARD_OWNER, "trickle", "400"},
          std::vector<std::string>{CLIPBOARD_OWNER, "silent"}}) {
        SCOPED_TRACE(argv[1]);
        auto owner = session.launch(argv, "owner-" + argv[1]);
        ASSERT_TRUE(owner);
        ASSERT_TRUE(XSession::waitUntil(
            [&] { return owner->log().find("owning") != std::string::npos; }, 10s));
        // A trickle of pieces, each within a second of the last, never ends the wait by
        // itself: only the overall deadline does.
        const platform::ClipboardSnapshot saved = clipboard->save();
        EXPECT_TRUE(saved.hadOwner);
        EXPECT_FALSE(saved.complete);
        EXPECT_NE(saved.why.find("did not send"), std::string::npos) << saved.why;
        EXPECT_FALSE(clipboard->restore(saved));
        const platform::ClipboardText copied = clipboard->read();
        EXPECT_FALSE(copied.complete);
        EXPECT_EQ(clipboard->text(), "");
        EXPECT_FALSE(clipboard->ownedByUs());
        owner->stop();
    }
    // The reads that gave up leave nothing behind for the next owner's content.
    otherCopies("after the slow ones");
    EXPECT_EQ(clipboard->text(), "after the slow ones");
    EXPECT_TRUE(clipboard->save().complete);
}

TEST_F(X11ClipboardTest, WhatWeOwnIsHandedToTheClipboardManagerWhenWeGo)
{
    FakeClipboardManager manager(session.display());
    ASSERT_TRUE(clipboard->setText("kept after we go é"));
    clipboard.reset();
    EXPECT_EQ(manager.kept(), "kept after we go é");
}

} // namespace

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

// SPDX-License-Identifier: MIT
// Owners that answer badly (too slowly, never, with too much) and the desktop's clipboard
// manager that keeps what we own when we go.
#include "tests/platform/X11ClipboardFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <poll.h>
#include <thread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace std::chrono_literals;
using platform::Clipboard;
using testsupport::X11ClipboardTest;
using testsupport::XSession;

namespace {

// Stands in for a desktop clipboard manager. It owns CLIPBOARD_MANAGER from construction, and its
// thread waits for one SelectionRequest. It then reads CLIPBOARD as UTF8_STRING into its own
// window and answers the requestor.
class FakeClipboardManager
{
public:
    // The display is expected to open, as nothing checks for null. Ownership is synced before the
    // thread starts, so the clipboard under test finds a manager already present.
    explicit FakeClipboardManager(const std::string& display)
    {
        m_display = XOpenDisplay(display.c_str());
        m_window =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_manager = XInternAtom(m_display, "CLIPBOARD_MANAGER", False);
        XSetSelectionOwner(m_display, m_manager, m_window, CurrentTime);
        XSync(m_display, False);
        // serve runs once: the thread ends after one request, or after 10 s with none.
        m_thread = std::thread([this] { serve(); });
    }
    ~FakeClipboardManager()
    {
        // Joined before the connection closes, because serve still uses m_display until it
        // returns.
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
    // Waits up to 10 s for the first queued event of that type on any window, sleeping at most 50
    // ms between checks; it returns false at the deadline.
    bool next(XEvent& event, int type)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            if (XCheckTypedEvent(m_display, type, &event))
                return true;
            // poll only waits for bytes on the socket; the XCheckTypedEvent above is what reads
            // them into Xlib's queue.
            pollfd fd{ConnectionNumber(m_display), POLLIN, 0};
            ::poll(&fd, 1, 50);
        }
        return false;
    }

    void serve()
    {
        XEvent event;
        // No request within 10 s leaves m_kept empty and sends no reply.
        if (!next(event, SelectionRequest))
            return;
        const XSelectionRequestEvent request = event.xselectionrequest;
        const Atom clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        const Atom property = XInternAtom(m_display, "KEPT", False);
        // Asks for the content while the requestor, our clipboard, still owns it and waits on this
        // reply.
        XConvertSelection(m_display, clipboard, utf8, property, m_window, CurrentTime);
        XFlush(m_display);
        if (next(event, SelectionNotify) && event.xselection.property != None) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            // The length is counted in 32-bit units, so up to 4 MiB is read in one call, and True
            // deletes the property once read.
            XGetWindowProperty(m_display, m_window, property, 0, 1 << 20, True, AnyPropertyType,
                               &type, &format, &count, &after, &data);
            if (data) {
                // For 8-bit data such as UTF8_STRING, count is the number of bytes.
                m_kept.assign(reinterpret_cast<char*>(data), count);
                XFree(data);
            }
        }
        // The reply is sent whether or not the read succeeded, so the requestor's wait always
        // ends.
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.property = request.property;
        reply.time = request.time;
        // Writes an empty ATOM property, so the notice names a property rather than None, which
        // would mean a refusal.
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
    // This connection never reads its events, so every request sent to this window goes
    // unanswered.
    const Window window = XCreateSimpleWindow(hung, DefaultRootWindow(hung), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(hung, XInternAtom(hung, "CLIPBOARD", False), window, CurrentTime);
    XSync(hung, False);

    const platform::ClipboardSnapshot saved = clipboard->save();
    EXPECT_TRUE(saved.hadOwner);
    EXPECT_FALSE(saved.complete);
    EXPECT_EQ(clipboard->text(), "");
    // Closing the connection drops its ownership, so otherCopies can take the clipboard next.
    XCloseDisplay(hung);

    // An owner that answers, even with nothing, gives a complete one.
    otherCopies("answered");
    EXPECT_TRUE(clipboard->save().complete);
}

TEST_F(X11ClipboardTest, ContentOverTheLimitIsNeverReplaced)
{
    // The content is 4,000,000 bytes past the snapshot limit, so it is over it by a clear margin.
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
    // The size is 0 when the paste got nothing, so a match shows the owner still serves
    // everything.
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
        // The helper is run with its mode, and for trickle the argument 400, whose meaning the
        // helper sets.
        auto owner = session.launch(argv, "owner-" + argv[1]);
        ASSERT_TRUE(owner);
        // Waits for the helper to log that it owns the clipboard, so save meets that owner and not
        // an empty clipboard.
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
        // Stopped before the next case, so the next owner takes over from a clipboard nobody
        // holds.
        owner->stop();
    }
    // The reads that gave up leave nothing behind for the next owner's content.
    otherCopies("after the slow ones");
    EXPECT_EQ(clipboard->text(), "after the slow ones");
    EXPECT_TRUE(clipboard->save().complete);
}

TEST_F(X11ClipboardTest, WhatWeOwnIsHandedToTheClipboardManagerWhenWeGo)
{
    // The manager owns CLIPBOARD_MANAGER before any text is set, so it is already there when our
    // clipboard goes.
    FakeClipboardManager manager(session.display());
    ASSERT_TRUE(clipboard->setText("kept after we go é"));
    // The hand-over is expected during this destruction, and kept() joins the manager's thread to
    // collect it.
    clipboard.reset();
    EXPECT_EQ(manager.kept(), "kept after we go é");
}

} // namespace

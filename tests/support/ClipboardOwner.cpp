// SPDX-License-Identifier: MIT
// An application that takes the CLIPBOARD selection and then serves it badly, for the tests
// that attack Scrivlet's clipboard reads:
//   clipboard_owner silent             never answers a request (prints "asked" for each)
//   clipboard_owner trickle <ms>       answers TARGETS at once, sends its text incrementally,
//                                      one small piece <ms> after each piece was taken, and
//                                      never reaches the end
// Prints "owning" once the selection is its own, then serves until it is ended. Its window
// (class "HostileOwner") takes the selection again on Ctrl+C, as an application copying does,
// and then prints "copied".
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The one incremental transfer being fed: the requestor's window and property, and when the next
// piece is due. A new UTF8_STRING request replaces it.
struct Trickle
{
    Window requestor = None;
    Atom property = None;
    std::optional<Clock::time_point> due; // set once the previous piece was taken
};

// Tells the requestor its conversion is finished by sending it SelectionNotify, where a None
// property means refusal. The flush sends it at once, because the main loop may block in poll
// next.
void reply(Display* display, const XSelectionRequestEvent& request, Atom property)
{
    XSelectionEvent event{};
    event.type = SelectionNotify;
    event.requestor = request.requestor;
    event.selection = request.selection;
    event.target = request.target;
    event.property = property;
    event.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&event));
    XFlush(display);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    // Trickle mode needs its interval argument, and anything else gets the usage text and exit
    // status 2.
    if (mode != "silent" && !(mode == "trickle" && argc > 2)) {
        std::fprintf(stderr, "usage: clipboard_owner silent | trickle <ms>\n");
        return 2;
    }
    // atoi gives 0 for a non-number, and then each piece follows its deletion without delay.
    const auto interval = std::chrono::milliseconds(mode == "trickle" ? std::atoi(argv[2]) : 0);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 240, 120, 0, 0, 0);
    XStoreName(display, window, "clipboard owner");
    XSelectInput(display, window, KeyPressMask);
    // The input hint lets the window manager give this window keyboard focus, so that Ctrl+C
    // reaches it.
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display, window, &hints);
    char name[] = "clipboard_owner";
    char className[] = "HostileOwner";
    XClassHint hint{name, className};
    XSetClassHint(display, window, &hint);
    // Xlib reads format-32 property data from longs, which is why the pid is held in a long.
    const long pid = ::getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    XMapWindow(display, window);
    XSetSelectionOwner(display, clipboard, window, CurrentTime);
    XSync(display, False);
    // XSync makes the server process the ownership request before it is checked, and without
    // ownership the program exits 1 before printing "owning".
    if (XGetSelectionOwner(display, clipboard) != window)
        return 1;
    std::printf("owning\n");
    std::fflush(stdout);

    const std::string piece(1024, 'x');
    Trickle trickle;
    for (;;) {
        // All events Xlib has already queued are handled before sending or sleeping, since poll
        // only wakes on new data on the socket.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress && (event.xkey.state & ControlMask) &&
                XLookupKeysym(&event.xkey, 0) == XK_c) {
                // The key's own timestamp is used, not CurrentTime, as a copying application does.
                XSetSelectionOwner(display, clipboard, window, event.xkey.time);
                XFlush(display);
                std::printf("copied\n");
                std::fflush(stdout);
            } else if (event.type == SelectionRequest && mode == "silent") {
                std::printf("asked\n");
                std::fflush(stdout);
            } else if (event.type == SelectionRequest && mode == "trickle") {
                const XSelectionRequestEvent& request = event.xselectionrequest;
                // TARGETS is answered at once with TARGETS and UTF8_STRING, so that a reader goes
                // on to ask for the text.
                if (request.target == targets) {
                    const Atom offered[] = {targets, utf8};
                    XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32,
                                    PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(offered), 2);
                    reply(display, request, request.property);
                } else if (request.target == utf8) {
                    // Property changes on the requestor reveal when each piece was taken, because
                    // an INCR reader deletes the property after reading it.
                    XSelectInput(display, request.requestor, PropertyChangeMask);
                    // The announced INCR size is 100 × 1024³ bytes, a lower bound the endless
                    // pieces never reach.
                    const long size = 100L * 1024 * 1024 * 1024; // never reached
                    XChangeProperty(display, request.requestor, request.property, incr, 32,
                                    PropModeReplace, reinterpret_cast<const unsigned char*>(&size),
                                    1);
                    reply(display, request, request.property);
                    // The first piece waits until the requestor deletes this INCR property, so no
                    // due time is set yet.
                    trickle = {request.requestor, request.property, std::nullopt};
                } else {
                    reply(display, request, None);
                }
            } else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete &&
                       event.xproperty.window == trickle.requestor &&
                       event.xproperty.atom == trickle.property) {
                // A deletion marks the previous data as taken, and the next piece is scheduled one
                // interval later instead of being sent at once.
                trickle.due = Clock::now() + interval;
            }
        }
        if (trickle.due && Clock::now() >= *trickle.due) {
            XChangeProperty(display, trickle.requestor, trickle.property, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(piece.data()),
                            static_cast<int>(piece.size()));
            XFlush(display);
            // Clearing the due time means nothing more is sent until the requestor deletes this
            // piece.
            trickle.due.reset();
        }
        // With no piece due, poll waits without a timeout; otherwise it waits until just past the
        // due time. The +1 and the floor of 1 prevent an early wake and a busy loop: for example,
        // 0.4 ms left truncates to 0 and becomes 1.
        int timeout = -1;
        if (trickle.due)
            timeout = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           *trickle.due - Clock::now())
                                           .count()) +
                      1;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        ::poll(&fd, 1, timeout < 0 ? -1 : std::max(timeout, 1));
    }
}

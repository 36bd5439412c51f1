// SPDX-License-Identifier: MIT
// Capture and paste-back latency of the clipboard manager, measured from outside: the real
// program on a private desktop, a real editor, keys sent with XTEST.
#include "tests/support/XSession.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <regex>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::XSession;
using testsupport::XWindow;

namespace {

// The text area of the editor, away from where the sheet opens.
constexpr int kBandLeft = 10;
// The band is in editor-window coordinates: 300 × 90 = 27000 pixels are scanned per sample.
constexpr int kBandTop = 60;
constexpr int kBandWidth = 300;
constexpr int kBandHeight = 90;

// The constructor throws when any step of the set-up fails, so an instance always has Quiller, the
// editor and an X connection.
class Desktop
{
public:
    // The GTK settings are written before the editor is launched so that it starts with them.
    Desktop()
    {
        if (!session.ready())
            throw std::runtime_error("no desktop: " + session.why());
        // A steady caret, so that only the pasted text changes the editor's pixels.
        const std::string gtk = session.home() + "/.config/gtk-3.0";
        std::filesystem::create_directories(gtk);
        std::ofstream(gtk + "/settings.ini") << "[Settings]\ngtk-cursor-blink=false\n";
        quiller = session.launchQuiller({{"QT_LOGGING_RULES", "scrivlet.clipboard.debug=true"}});
        if (!XSession::waitUntil([&] { return session.trayIconOf("Quiller").has_value(); }, 15s))
            throw std::runtime_error("Quiller did not start");
        editorProcess =
            session.launch({"mousepad", "--disable-server", session.file("bench.txt")}, "mousepad");
        std::optional<XWindow> found;
        XSession::waitUntil(
            [&] {
                // Keeps the last viewable window of the class, skipping ones that are not mapped
                // yet.
                for (XWindow w : session.windowsOfClass("Mousepad")) {
                    if (session.viewable(w))
                        found = w;
                }
                return found.has_value();
            },
            20s);
        if (!found)
            throw std::runtime_error("the editor did not start");
        editor = *found;

        // A connection of its own for XTEST keys, XFixes events and screen reads, apart from the
        // session's.
        display = XOpenDisplay(session.display().c_str());
        if (!display)
            throw std::runtime_error("cannot open the desktop's display");
        clipboard = XInternAtom(display, "CLIPBOARD", False);
        int errorBase = 0;
        // fixesEvent receives the extension's event base; owner-change events arrive as that base
        // plus XFixesSelectionNotify.
        XFixesQueryExtension(display, &fixesEvent, &errorBase);
        XFixesSelectSelectionInput(display, DefaultRootWindow(display), clipboard,
                                   XFixesSetSelectionOwnerNotifyMask);
        // In the bottom right corner, where the sheet does not cover the text band.
        const int screenWidth = DisplayWidth(display, DefaultScreen(display));
        const int screenHeight = DisplayHeight(display, DefaultScreen(display));
        // A 380 × 400 window 20 px from the right edge and 40 px from the bottom.
        XMoveResizeWindow(display, editor, screenWidth - 400, screenHeight - 440, 380, 400);
        XSync(display, False);
        // Gives the window manager time to apply the move before the editor is activated.
        std::this_thread::sleep_for(300ms);
        session.activate(editor);
    }
    ~Desktop()
    {
        if (display)
            XCloseDisplay(display);
    }

    // Presses in the order given and releases in reverse, so {Ctrl, c} sends Ctrl down, c down, c
    // up, Ctrl up.
    void keys(std::initializer_list<KeySym> chord)
    {
        for (KeySym sym : chord)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), True, CurrentTime);
        for (auto it = std::rbegin(chord); it != std::rend(chord); ++it)
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, *it), False, CurrentTime);
        XFlush(display);
    }

    // Waits for the next change of the CLIPBOARD owner; its arrival time.
    std::optional<Clock::time_point> waitForOwnerChange(std::chrono::milliseconds timeout)
    {
        // Between checks it polls the connection's descriptor for 1 ms rather than spinning.
        // Events of any other type are read and dropped.
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == fixesEvent + XFixesSelectionNotify)
                    return Clock::now();
            }
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            ::poll(&fd, 1, 1);
        }
        return std::nullopt;
    }

    // Throws away queued owner changes, so that the next wait sees only one caused by the next key
    // press.
    void drainEvents()
    {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
        }
    }

    // Dark pixels in the editor's text band.
    int inkInBand()
    {
        // Returns -1 when the image cannot be read.
        XImage* image = XGetImage(display, editor, kBandLeft, kBandTop, kBandWidth, kBandHeight,
                                  AllPlanes, ZPixmap);
        if (!image)
            return -1;
        int ink = 0;
        for (int y = 0; y < kBandHeight; ++y) {
            for (int x = 0; x < kBandWidth; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                // Reads the pixel as 0xRRGGBB; it counts as ink when its three channels sum to
                // under 200 out of 765.
                const unsigned r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
                if (r + g + b < 200)
                    ++ink;
            }
        }
        XDestroyImage(image);
        return ink;
    }

    // The time of the first "added a copy" line of Quiller's log after offset.
    std::optional<Clock::time_point> copyAddedAfter(std::size_t& offset)
    {
        static const std::regex line("added a copy to the history at ([0-9]+) us");
        const std::string log = quiller->log();
        std::smatch match;
        // std::min keeps substr from throwing when the offset lies past the log's end.
        const std::string rest = log.substr(std::min(offset, log.size()));
        if (!std::regex_search(rest, match, line))
            return std::nullopt;
        // Moves the offset past the matched line so the same line is never counted twice.
        offset += static_cast<std::size_t>(match.position(0) + match.length(0));
        // The logged microseconds are read as a steady_clock time and compared with this process's
        // Clock::now().
        return Clock::time_point(std::chrono::microseconds(std::stoll(match[1].str())));
    }

    std::optional<XWindow> sheet() const { return session.findDialog("Quiller", "Clipboard"); }

    // Answers true when either geometry is unknown, so that the caller skips the run instead of
    // measuring a covered band. The return is a rectangle-overlap test.
    bool sheetCoversBand() const
    {
        const auto shown = sheet();
        const auto box = shown ? session.geometry(*shown) : std::nullopt;
        const auto text = session.geometry(editor);
        if (!box || !text)
            return true;
        const int left = text->x + kBandLeft;
        const int top = text->y + kBandTop;
        return box->x < left + kBandWidth && left < box->x + box->width &&
               box->y < top + kBandHeight && top < box->y + box->height;
    }

    // Up to three tries of 2 s each, each waiting until the sheet is both shown and focused.
    bool openSheet()
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            // The manager opens on Ctrl+Shift pressed and released alone.
            keys({XK_Control_L, XK_Shift_L});
            if (XSession::waitUntil(
                    [&] {
                        const auto shown = sheet();
                        return shown && session.focusWindow() == shown;
                    },
                    2s))
                return true;
        }
        return false;
    }

    XSession session;
    std::unique_ptr<testsupport::Process> quiller;
    std::unique_ptr<testsupport::Process> editorProcess;
    XWindow editor = 0;
    Display* display = nullptr;
    Atom clipboard = None;
    int fixesEvent = 0;
};

// A function-local static, so both benchmarks share one desktop built on the first call. setenv
// with overwrite 0 keeps a value that is already set.
Desktop& desktop()
{
    // The program built beside this benchmark, unless told otherwise.
    setenv("SCRIVLET_BIN_DIR", SCRIVLET_BIN_DIR, 0);
    static Desktop instance;
    return instance;
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// For an even count the median is the upper middle. With 50 values the median is index 25 and p95
// is min(49, 47) = 47.
void addPercentiles(benchmark::State& state, const std::string& name, std::vector<double> values)
{
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    state.counters[name + "_median_ms"] = values[values.size() / 2];
    state.counters[name + "_p95_ms"] =
        values[std::min(values.size() - 1, values.size() * 95 / 100)];
}

// From Ctrl+C in the editor (and from the editor's taking of CLIPBOARD) to the item being
// in the history.
void BM_CaptureLatency(benchmark::State& state)
{
    Desktop& d = desktop();
    d.session.activate(d.editor);
    d.session.type("copy me");
    d.keys({XK_Control_L, XK_a});
    std::this_thread::sleep_for(300ms);
    // Log lines written before this point are ignored.
    std::size_t offset = d.quiller->log().size();
    std::vector<double> fromKey;
    std::vector<double> fromOwner;
    int missed = 0;
    for (auto _ : state) {
        d.drainEvents();
        const auto pressed = Clock::now();
        d.keys({XK_Control_L, XK_c});
        const auto owner = d.waitForOwnerChange(1s);
        std::optional<Clock::time_point> added;
        // The lambda stores the match in `added` as it tests, and advances `offset`.
        XSession::waitUntil([&] { return (added = d.copyAddedAfter(offset)).has_value(); }, 2s);
        if (!added) {
            ++missed;
            // A missed round still reports a time, zero, and is counted in "missed".
            state.SetIterationTime(0);
        } else {
            fromKey.push_back(ms(*added - pressed));
            if (owner)
                fromOwner.push_back(ms(*added - *owner));
            state.SetIterationTime(std::chrono::duration<double>(*added - pressed).count());
        }
        // Past the copy window, so that the next press is a copy of its own.
        std::this_thread::sleep_for(250ms);
    }
    addPercentiles(state, "from_key", fromKey);
    addPercentiles(state, "from_owner_change", fromOwner);
    state.counters["missed"] = missed;
}
BENCHMARK(BM_CaptureLatency)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

// From choosing the item in the sheet (Enter) to the text showing in the editor.
void BM_PasteBackLatency(benchmark::State& state)
{
    Desktop& d = desktop();
    d.session.activate(d.editor);
    std::vector<double> latencies;
    int missed = 0;
    for (auto _ : state) {
        d.session.activate(d.editor);
        d.keys({XK_Control_L, XK_a});
        d.keys({XK_BackSpace});
        std::this_thread::sleep_for(100ms);
        // The ink of the emptied band is the baseline for spotting the pasted text.
        const int empty = d.inkInBand();
        if (!d.openSheet()) {
            state.SkipWithError("the sheet did not open");
            break;
        }
        if (d.sheetCoversBand()) {
            state.SkipWithError("the sheet covers the editor's text");
            break;
        }
        std::this_thread::sleep_for(50ms);
        const auto chosen = Clock::now();
        d.keys({XK_Return});
        std::optional<Clock::time_point> shown;
        XSession::waitUntil(
            [&] {
                // More than 30 dark pixels over the baseline counts as the text being shown.
                if (d.inkInBand() > empty + 30)
                    shown = Clock::now();
                return shown.has_value();
            },
            3s);
        if (!shown) {
            ++missed;
            state.SetIterationTime(0);
        } else {
            latencies.push_back(ms(*shown - chosen));
            state.SetIterationTime(std::chrono::duration<double>(*shown - chosen).count());
        }
        // Waits for the sheet to close so that the next round opens it afresh.
        XSession::waitUntil([&] { return !d.sheet().has_value(); }, 3s);
        std::this_thread::sleep_for(150ms);
    }
    addPercentiles(state, "paste_back", latencies);
    state.counters["missed"] = missed;
}
BENCHMARK(BM_PasteBackLatency)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

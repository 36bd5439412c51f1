// SPDX-License-Identifier: MIT
// The cost of taking the clipboard at an input's time, as an expansion takes it before its
// paste keys: from the call until the ownership is ours. On a private server, idle and with both
// cores busy; another application takes the clipboard before every take, as the user's copies
// do between expansions.
#include "platform/Clipboard.h"
#include "tests/support/XSession.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::Process;
using testsupport::XSession;

namespace {

// Another application on the same server: it tells the server's time, as a key press carries
// it, and takes the clipboard as a copy does.
class OtherClient
{
public:
    explicit OtherClient(const std::string& display)
    {
        m_display = XOpenDisplay(display.c_str());
        if (!m_display)
            return;
        m_window =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(m_display, m_window, PropertyChangeMask);
        m_stamp = XInternAtom(m_display, "BENCH_NOW", False);
        m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        XSync(m_display, False);
    }
    ~OtherClient()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool ready() const { return m_display != nullptr; }

    Time now()
    {
        XChangeProperty(m_display, m_window, m_stamp, XA_ATOM, 32, PropModeAppend, nullptr, 0);
        XEvent event;
        for (;;) {
            XWindowEvent(m_display, m_window, PropertyChangeMask, &event);
            if (event.xproperty.atom == m_stamp)
                return event.xproperty.time;
        }
    }

    void copy(Time time)
    {
        XSetSelectionOwner(m_display, m_clipboard, m_window, time);
        XSync(m_display, False);
    }

private:
    Display* m_display = nullptr;
    Window m_window = 0;
    Atom m_stamp = None;
    Atom m_clipboard = None;
};

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// Arg: 0 idle, 1 both cores busy.
void BM_TakeAtTheInputsTime(benchmark::State& state)
{
    XSession session;
    if (!session.ready()) {
        state.SkipWithError(session.why().c_str());
        return;
    }
    ::setenv("DISPLAY", session.display().c_str(), 1);
    static int argc = 1;
    static char name[] = "bench_selection_take";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
    std::unique_ptr<platform::Clipboard> clipboard = platform::createClipboard();
    OtherClient other(session.display());
    if (!other.ready()) {
        state.SkipWithError("no second connection");
        return;
    }
    std::vector<std::unique_ptr<Process>> load;
    if (state.range(0) == 1)
        for (int i = 0; i < 2; ++i)
            load.push_back(session.launch({"sh", "-c", "while :; do :; done"}, "load"));
    // The spinning shells get going before the first take.
    std::this_thread::sleep_for(300ms);

    const int rounds = 1000;
    std::vector<double> taken;
    int failed = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            other.copy(other.now());
            const Time input = other.now();
            clipboard->useEventTime(static_cast<std::uint32_t>(input));
            const auto start = Clock::now();
            const bool ours = clipboard->setText("taken " + std::to_string(round),
                                                 platform::Clipboard::Content::Transient);
            taken.push_back(
                std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            if (!ours)
                ++failed;
            QCoreApplication::processEvents();
        }
    }
    const char* load_ = state.range(0) == 1 ? "busy" : "idle";
    std::printf("%s: take at the input's time: median %.0f us, p95 %.0f us, p99 %.0f us, "
                "not taken %d of %d\n",
                load_, percentile(taken, 0.5), percentile(taken, 0.95), percentile(taken, 0.99),
                failed, rounds);
    state.counters["median_us"] = percentile(taken, 0.5);
    state.counters["p95_us"] = percentile(taken, 0.95);
    state.counters["not_taken"] = failed;
}

} // namespace

BENCHMARK(BM_TakeAtTheInputsTime)
    ->ArgName("busy")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

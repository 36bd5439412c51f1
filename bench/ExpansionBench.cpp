// SPDX-License-Identifier: MIT
// Expansion as a user sees it: milliseconds from the hot key to the replacement on screen in
// a real GTK editor on a private desktop, idle and with both cores busy, and the count of
// expansions that showed anything but the replacement.
#include "app/DataFile.h"
#include "app/Database.h"
#include "tests/support/XSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Xlib's macro would take the place of the data file's status type below.
#undef Status

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::Process;
using testsupport::XSession;
using testsupport::XWindow;

namespace {

void writeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::size_t countOf(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

class Desktop
{
public:
    bool start(std::string& why)
    {
        if (!session.ready()) {
            why = session.why();
            return false;
        }
        const std::string data = session.workDir() + "/qxdat.dbf";
        std::filesystem::create_directories(session.workDir());
        if (!app::createDatabase(data)) {
            why = "no data file";
            return false;
        }
        app::Status status = app::Status::ok();
        auto db = app::Database::open(data, status);
        (void)db->execute("insert into Shortcuts values(0, 'abc', '', 'Alpha Beta Gamma Delta')");
        writeFile(session.preferencesFile(),
                  "[Prefrences]\nClipboardActive=1\ndatabase=" + data + "\n");
        // A steady caret, so that the screen settles.
        writeFile(session.home() + "/.config/gtk-3.0/settings.ini",
                  "[Settings]\ngtk-cursor-blink=false\n");
        quiller = session.launchQuiller();
        if (!quiller ||
            !XSession::waitUntil(
                [&] { return std::filesystem::exists(session.workDir() + "/fm.tmp"); }, 15s)) {
            why = "Quiller did not start";
            return false;
        }
        const std::string file = session.file("bench.txt");
        writeFile(file, "");
        editor = session.launch({"mousepad", file}, "mousepad");
        std::optional<XWindow> found;
        if (!XSession::waitUntil(
                [&] {
                    for (XWindow w : session.windowsOfClass("Mousepad"))
                        if (session.viewable(w) &&
                            session.title(w).find("bench") != std::string::npos)
                            found = w;
                    return found.has_value();
                },
                20s)) {
            why = "mousepad did not start";
            return false;
        }
        window = *found;
        session.activate(window);
        display = XOpenDisplay(session.display().c_str());
        return display != nullptr;
    }

    ~Desktop()
    {
        if (display)
            XCloseDisplay(display);
    }

    void key(KeySym keysym, bool down)
    {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), down ? True : False,
                          CurrentTime);
    }

    // Pixels once they have stayed the same for a while.
    std::vector<unsigned> settled()
    {
        std::vector<unsigned> last = session.pixels(window);
        for (int same = 0; same < 4;) {
            std::this_thread::sleep_for(40ms);
            std::vector<unsigned> now = session.pixels(window);
            same = now == last ? same + 1 : 0;
            last = std::move(now);
        }
        return last;
    }

    void typeAbbreviation()
    {
        session.key("ctrl+a");
        session.key("Delete");
        session.type("abc");
    }

    // The floor to compare with: Ctrl+V of the same text that another application already
    // owns, over the selected abbreviation; the time until the screen shows `expected`.
    std::optional<double> barePaste(const std::vector<unsigned>& expected)
    {
        const auto start = Clock::now();
        key(XK_Control_L, true);
        key(XK_v, true);
        XSync(display, False);
        const auto pressed = Clock::now();
        key(XK_v, false);
        key(XK_Control_L, false);
        XSync(display, False);
        while (Clock::now() - start < 3s) {
            if (session.pixels(window) == expected)
                return std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
        }
        return std::nullopt;
    }

    std::size_t resolutions() const { return countOf(quiller->log(), "resolution done:"); }

    // Presses the hot key and returns the time until the screen shows `expected`, or nothing
    // when it never does.
    std::optional<double> expand(const std::vector<unsigned>& expected)
    {
        const std::size_t before = resolutions();
        const auto start = Clock::now();
        key(XK_Control_L, true);
        key(XK_grave, true);
        XSync(display, False);
        const auto pressed = Clock::now();
        key(XK_Control_L, false);
        key(XK_grave, false);
        XSync(display, False);
        std::optional<double> shown;
        while (Clock::now() - start < 3s) {
            if (session.pixels(window) == expected) {
                shown = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
                break;
            }
        }
        XSession::waitUntil([&] { return resolutions() > before; }, 5s);
        return shown;
    }

    XSession session;
    std::unique_ptr<Process> quiller;
    std::unique_ptr<Process> editor;
    XWindow window = 0;
    Display* display = nullptr;
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// Arg: 0 idle, 1 both cores busy.
void BM_ExpansionOnScreen(benchmark::State& state)
{
    Desktop desktop;
    std::string why;
    if (!desktop.start(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    // What the screen shows before and after an expansion, learnt from a second one (the
    // first runs while the editor still finishes its own start).
    std::vector<unsigned> typed;
    std::vector<unsigned> replaced;
    for (int round = 0; round < 2; ++round) {
        desktop.typeAbbreviation();
        typed = desktop.settled();
        desktop.expand({});
        replaced = desktop.settled();
    }
    if (replaced == typed) {
        state.SkipWithError("the first expansion changed nothing");
        return;
    }
    std::vector<std::unique_ptr<Process>> load;
    if (state.range(0) == 1)
        for (int i = 0; i < 2; ++i)
            load.push_back(desktop.session.launch({"sh", "-c", "while :; do :; done"}, "load"));

    std::vector<double> times;
    int failed = 0;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            desktop.typeAbbreviation();
            if (desktop.settled() != typed) {
                ++failed;
                continue;
            }
            if (const auto shown = desktop.expand(replaced))
                times.push_back(*shown);
            else
                ++failed;
        }
    }
    state.counters["median_ms"] = percentile(times, 0.5);
    state.counters["p95_ms"] = percentile(times, 0.95);
    state.counters["expansions"] = double(times.size());
    state.counters["wrong_or_missed"] = failed;
}
void BM_BarePasteOnScreen(benchmark::State& state)
{
    Desktop desktop;
    std::string why;
    if (!desktop.start(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    std::vector<unsigned> replaced;
    for (int round = 0; round < 2; ++round) {
        desktop.typeAbbreviation();
        desktop.settled();
        desktop.expand({});
        replaced = desktop.settled();
    }
    writeFile(desktop.session.file("replacement.txt"), "Alpha Beta Gamma Delta");
    auto owner = desktop.session.launch({"xclip", "-quiet", "-selection", "clipboard", "-i",
                                         desktop.session.file("replacement.txt")},
                                        "xclip");
    std::vector<unsigned> selected;
    std::vector<double> times;
    int failed = 0;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i) {
            desktop.typeAbbreviation();
            desktop.session.key("ctrl+shift+Left");
            const std::vector<unsigned> now = desktop.settled();
            if (selected.empty())
                selected = now;
            if (now != selected) {
                ++failed;
                continue;
            }
            if (const auto shown = desktop.barePaste(replaced))
                times.push_back(*shown);
            else
                ++failed;
        }
    }
    state.counters["median_ms"] = percentile(times, 0.5);
    state.counters["p95_ms"] = percentile(times, 0.95);
    state.counters["pastes"] = double(times.size());
    state.counters["missed"] = failed;
}
BENCHMARK(BM_BarePasteOnScreen)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK(BM_ExpansionOnScreen)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("busy")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();

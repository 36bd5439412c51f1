// SPDX-License-Identifier: MIT
// Expansion as a user sees it: milliseconds from the hot key to the replacement on screen in
// a real GTK editor on a private desktop, against the floor (a bare Ctrl+V of the same text
// served by an application of its own), idle and with both cores busy, with the paste-back
// from the clipboard manager (from Enter to the text on screen), and the count of
// rounds that showed anything but the replacement. Printed as ratios to the floor, with the
// program's own share (from its debug log: the resolution's start to the paste keys sent;
// for the paste-back, the choice to the paste keys sent and the wait for the focus in it).
#include "base/DataFile.h"
#include "base/Database.h"
#include "tests/support/CountOf.h"
#include "tests/support/XSession.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// Xlib's macro would take the place of the data file's status type below.
#undef Status

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::Process;
using testsupport::WindowGeometry;
using testsupport::XSession;
using testsupport::XWindow;

namespace {

void writeFile(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

using testsupport::countOf;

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
        if (!base::createDatabase(data)) {
            why = "no data file";
            return false;
        }
        auto db = base::Database::open(data);
        (void)db->execute("insert into Shortcuts values(0, 'abc', '', 'Alpha Beta Gamma Delta')");
        // Every owner change enters the history: the floor's owner puts the replacement there
        // for the paste-back rounds.
        writeFile(session.preferencesFile(),
                  "[Prefrences]\nClipboardActive=1\nRecordEveryClipboardChange=1\ndatabase=" +
                      data + "\n");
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

    // The abbreviation after a word and a space, as it is most often typed.
    void typeAbbreviation()
    {
        session.key("ctrl+a");
        session.key("Delete");
        session.type("x abc");
    }

    // What the screen shows before and after an expansion, learnt from a second one (the
    // first runs while the editor still finishes its own start); false when it changed nothing.
    bool learnPictures(std::vector<unsigned>& typed, std::vector<unsigned>& replaced)
    {
        for (int round = 0; round < 2; ++round) {
            typeAbbreviation();
            typed = settled();
            expand({});
            replaced = settled();
        }
        return replaced != typed;
    }

    // The band of rows where the replacement shows (the first rows that differ between the
    // pictures before and after it), as the screen shows it now, with the replacement: the
    // rounds poll only that band, so that watching for the result takes little from the
    // desktop being measured (a whole window read pixel by pixel kept a core and the X
    // server busy).
    bool learnBand(const std::vector<unsigned>& typed, const std::vector<unsigned>& replaced)
    {
        const auto box = session.geometry(window);
        if (!box || typed.size() != replaced.size() ||
            typed.size() != static_cast<std::size_t>(box->width * box->height))
            return false;
        int first = -1;
        int last = -1;
        for (int y = 0; y < box->height; ++y) {
            const auto row = static_cast<std::ptrdiff_t>(y * box->width);
            const bool differs = !std::equal(typed.begin() + row, typed.begin() + row + box->width,
                                             replaced.begin() + row);
            if (differs) {
                first = first < 0 ? y : first;
                last = y;
            } else if (first >= 0) {
                break;
            }
        }
        if (first < 0)
            return false;
        const int top = std::max(0, first - 2);
        band = {box->x, box->y + top, box->width, std::min(box->height, last + 3) - top};
        bandReplaced = grabBand();
        return !bandReplaced.empty();
    }

    std::string grabBand()
    {
        XImage* image = XGetImage(display, DefaultRootWindow(display), band.x, band.y,
                                  static_cast<unsigned>(band.width),
                                  static_cast<unsigned>(band.height), AllPlanes, ZPixmap);
        if (!image)
            return {};
        std::string bytes(image->data,
                          static_cast<std::size_t>(image->bytes_per_line * image->height));
        XDestroyImage(image);
        return bytes;
    }

    // The milliseconds from `pressed` until the band shows the replacement, once the whole
    // window is then seen to show `expected` (untimed); nothing when either does not within 3 s
    // of `start`.
    std::optional<double> waitShown(Clock::time_point start, Clock::time_point pressed,
                                    const std::vector<unsigned>& expected)
    {
        std::optional<double> shown;
        while (Clock::now() - start < 3s) {
            if (grabBand() == bandReplaced) {
                shown = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
                break;
            }
            std::this_thread::sleep_for(200us);
        }
        if (!shown || !XSession::waitUntil([&] { return session.pixels(window) == expected; },
                                           std::chrono::duration_cast<std::chrono::milliseconds>(
                                               start + 3s - Clock::now())))
            return std::nullopt;
        return shown;
    }

    // Presses (and lets go of) the keys, first to last; the time from the press until the
    // screen shows `expected`, or nothing when it never does within 3 s.
    std::optional<double> pressUntilShown(const std::vector<KeySym>& keys,
                                          const std::vector<unsigned>& expected)
    {
        const auto start = Clock::now();
        for (KeySym keysym : keys)
            key(keysym, true);
        XSync(display, False);
        const auto pressed = Clock::now();
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            key(*it, false);
        XSync(display, False);
        return waitShown(start, pressed, expected);
    }

    // The floor to compare with: Ctrl+V of the same text that another application already
    // owns, over the selected abbreviation; the time until the screen shows `expected`.
    std::optional<double> barePaste(const std::vector<unsigned>& expected)
    {
        return pressUntilShown({XK_Control_L, XK_v}, expected);
    }

    // Opens the clipboard manager with its chord and pastes its newest item back with Enter;
    // the time from Enter until the screen shows `expected`, or nothing when it never does.
    std::optional<double> pasteBack(const std::vector<unsigned>& expected)
    {
        session.key("ctrl+shift");
        if (!XSession::waitUntil(
                [&] {
                    const auto sheet = session.findDialog("Quiller", "Clipboard");
                    return sheet && session.focusWindow() == *sheet;
                },
                5s))
            return std::nullopt;
        session.key("Home");
        const auto shown = pressUntilShown({XK_Return}, expected);
        XSession::waitUntil(
            [&] {
                return !session.findDialog("Quiller", "Clipboard") &&
                       session.activeWindow() == window;
            },
            5s);
        return shown;
    }

    std::size_t resolutions() const { return countOf(quiller->log(), "resolution done:"); }

    // After a round not shown in time: whether the screen shows `expected` later (the ms from
    // the end of the round's wait, within 10 s more), a screenshot and the editor's text saved
    // as <dir>/<name>.png and <dir>/<name>.txt (the editor saves its file with Ctrl+S).
    std::string diagnoseMiss(const std::vector<unsigned>& expected, const std::string& dir,
                             const std::string& name)
    {
        const auto start = Clock::now();
        std::string late = "not within 10 s more";
        while (Clock::now() - start < 10s) {
            if (session.pixels(window) == expected) {
                late =
                    "shown " +
                    std::to_string(static_cast<int>(
                        std::chrono::duration<double, std::milli>(Clock::now() - start).count())) +
                    " ms later";
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        std::filesystem::create_directories(dir);
        session.screenshot(dir + "/" + name + ".png");
        const std::string file = session.file("bench.txt");
        const auto saved = std::filesystem::exists(file) ? std::filesystem::last_write_time(file)
                                                         : std::filesystem::file_time_type{};
        session.key("ctrl+s");
        XSession::waitUntil(
            [&] {
                return std::filesystem::exists(file) &&
                       std::filesystem::last_write_time(file) != saved;
            },
            5s);
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        writeFile(dir + "/" + name + ".txt", text);
        return late + "; the editor holds \"" + text + "\"";
    }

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
        const std::optional<double> shown = waitShown(start, pressed, expected);
        XSession::waitUntil([&] { return resolutions() > before; }, 5s);
        return shown;
    }

    XSession session;
    std::unique_ptr<Process> quiller;
    std::unique_ptr<Process> editor;
    XWindow window = 0;
    Display* display = nullptr;
    WindowGeometry band;
    std::string bandReplaced;
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// The program's own share of each expansion, from its debug log (from `from` on): the
// milliseconds from taking the hot key in to the paste keys sent, for the known word and for
// the copy path.
std::pair<std::vector<double>, std::vector<double>> ownPaths(const std::string& log,
                                                             std::size_t from)
{
    std::pair<std::vector<double>, std::vector<double>> paths;
    std::istringstream lines(log.substr(std::min(from, log.size())));
    bool known = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("the typed word is known:") != std::string::npos)
            known = true;
        for (const char* step : {"clipboard: keys sent at ", "clipboard: paste keys sent at "}) {
            const auto at = line.find(step);
            if (at == std::string::npos)
                continue;
            const double ms = std::atof(line.c_str() + at + std::strlen(step)) / 1000.0;
            (known ? paths.first : paths.second).push_back(ms);
            known = false;
        }
    }
    return paths;
}

// The program's own account of each paste-back, from its debug log (from `from` on): the
// milliseconds from the choice to the focus back in the application (the window manager's
// share), and to the paste keys sent.
std::pair<std::vector<double>, std::vector<double>> pasteBackShares(const std::string& log,
                                                                    std::size_t from)
{
    std::pair<std::vector<double>, std::vector<double>> shares;
    std::istringstream lines(log.substr(std::min(from, log.size())));
    const char* focus = "paste-back: focus back after ";
    const char* keys = " us, paste keys sent after ";
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find(focus);
        const auto sent = line.find(keys);
        if (at == std::string::npos || sent == std::string::npos)
            continue;
        shares.first.push_back(std::atof(line.c_str() + at + std::strlen(focus)) / 1000.0);
        shares.second.push_back(std::atof(line.c_str() + sent + std::strlen(keys)) / 1000.0);
    }
    return shares;
}

struct Series
{
    std::vector<double> times;
    int wrong = 0;
    double median() const { return percentile(times, 0.5); }
    double p95() const { return percentile(times, 0.95); }
};

// The desktop started and the screen's pictures before and after an expansion learnt; the
// benchmark skipped, saying why, when either fails.
bool startAndLearn(benchmark::State& state, Desktop& desktop, std::vector<unsigned>& typed,
                   std::vector<unsigned>& replaced)
{
    std::string why;
    if (!desktop.start(why)) {
        state.SkipWithError(why.c_str());
        return false;
    }
    if (!desktop.learnPictures(typed, replaced)) {
        state.SkipWithError("the first expansion changed nothing");
        return false;
    }
    if (!desktop.learnBand(typed, replaced)) {
        state.SkipWithError("the replacement's rows could not be read");
        return false;
    }
    return true;
}

// Floor, expansion of a known word, expansion through the application's copy, paste-back
// from the clipboard manager, and the rounds interleaved (floor before, between and after), in one
// desktop. Arg: 0 idle, 1 both cores busy.
void BM_ExpansionAgainstTheFloor(benchmark::State& state)
{
    Desktop desktop;
    std::vector<unsigned> typed;
    std::vector<unsigned> replaced;
    if (!startAndLearn(state, desktop, typed, replaced))
        return;
    writeFile(desktop.session.file("replacement.txt"), "Alpha Beta Gamma Delta");
    std::unique_ptr<Process> owner;
    // The replacement on the clipboard, owned by an application of its own: what the floor
    // pastes, and the user's clipboard that every expansion saves and gives back.
    auto ownReplacement = [&] {
        if (owner)
            owner->stop(1s);
        owner = desktop.session.launch({"xclip", "-quiet", "-selection", "clipboard", "-i",
                                        desktop.session.file("replacement.txt")},
                                       "xclip");
        XSession::waitUntil(
            [&] { return desktop.session.clipboardText() == "Alpha Beta Gamma Delta"; }, 5s);
    };
    std::vector<std::unique_ptr<Process>> load;
    if (state.range(0) == 1)
        for (int i = 0; i < 2; ++i)
            load.push_back(desktop.session.launch({"sh", "-c", "while :; do :; done"}, "load"));

    Series floor;
    Series known;
    Series copied;
    Series pastedBack;
    std::vector<unsigned> selected;
    const std::size_t knownBefore = countOf(desktop.quiller->log(), "the typed word is known");
    const std::size_t logFrom = desktop.quiller->log().size();
    auto floorRound = [&] {
        ownReplacement();
        desktop.typeAbbreviation();
        desktop.session.key("ctrl+shift+Left");
        const std::vector<unsigned> now = desktop.settled();
        if (selected.empty())
            selected = now;
        const auto shown = now == selected ? desktop.barePaste(replaced) : std::nullopt;
        if (shown)
            floor.times.push_back(*shown);
        else
            ++floor.wrong;
    };
    // The replacement is the newest item of the history (the floor's owner put it there):
    // pasted back over the selected abbreviation from the manager.
    auto pasteBackRound = [&] {
        ownReplacement();
        desktop.typeAbbreviation();
        desktop.session.key("ctrl+shift+Left");
        const auto shown =
            desktop.settled() == selected ? desktop.pasteBack(replaced) : std::optional<double>();
        if (shown)
            pastedBack.times.push_back(*shown);
        else
            ++pastedBack.wrong;
    };
    // moveCaret: End after typing, so that the word is not known and the application is
    // asked for it.
    auto expansionRound = [&](Series& series, bool moveCaret) {
        desktop.typeAbbreviation();
        if (moveCaret)
            desktop.session.key("End");
        const auto shown =
            desktop.settled() == typed ? desktop.expand(replaced) : std::optional<double>();
        if (shown)
            series.times.push_back(*shown);
        else
            ++series.wrong;
    };
    // SCRIVLET_BENCH_ROUNDS: fewer rounds for a quick look.
    const char* roundsSet = std::getenv("SCRIVLET_BENCH_ROUNDS");
    const int rounds = roundsSet ? std::max(1, std::atoi(roundsSet)) : 20;
    for (auto _ : state) {
        for (int i = 0; i < rounds; ++i) {
            floorRound();
            expansionRound(known, false);
            floorRound();
            expansionRound(copied, true);
            floorRound();
            pasteBackRound();
        }
        floorRound();
    }
    // Every "known" round must have taken the known path; one that did not is a wrong one.
    // (A round not shown that took it still counts: it is already among the wrong ones.)
    const std::size_t knownPaths =
        countOf(desktop.quiller->log(), "the typed word is known") - knownBefore;
    const int knownRounds = static_cast<int>(known.times.size()) + known.wrong;
    known.wrong += std::max(0, knownRounds - static_cast<int>(knownPaths));
    const std::string clipboardBack = desktop.session.clipboardText().value_or("");

    const char* load_ = state.range(0) == 1 ? "busy" : "idle";
    const double base = floor.median() > 0 ? floor.median() : 1;
    const double baseP95 = floor.p95() > 0 ? floor.p95() : 1;
    std::printf("%s: floor (bare Ctrl+V) median %.1f ms, p95 %.1f ms, wrong %d of %zu\n", load_,
                floor.median(), floor.p95(), floor.wrong, floor.times.size() + floor.wrong);
    for (const auto& [name, series] :
         {std::pair<const char*, const Series*>{"expansion known word", &known},
          {"expansion through copy", &copied},
          {"paste-back from the manager", &pastedBack}})
        std::printf("%s: %s/floor %.2f (p95 %.2f), median %.1f ms, p95 %.1f ms, wrong %d of "
                    "%zu\n",
                    load_, name, series->median() / base, series->p95() / baseP95, series->median(),
                    series->p95(), series->wrong,
                    series->times.size() + static_cast<std::size_t>(series->wrong));
    const auto [knownPath, copyPath] = ownPaths(desktop.quiller->log(), logFrom);
    std::printf("%s: hot key taken in to paste keys sent: known word median %.2f ms, p95 %.2f ms; "
                "through copy median %.2f ms, p95 %.2f ms\n",
                load_, percentile(knownPath, 0.5), percentile(knownPath, 0.95),
                percentile(copyPath, 0.5), percentile(copyPath, 0.95));
    const auto [focusBack, pasteKeys] = pasteBackShares(desktop.quiller->log(), logFrom);
    std::printf("%s: paste-back, choice to paste keys sent: median %.2f ms, p95 %.2f ms; of it "
                "waiting for the focus: median %.2f ms, p95 %.2f ms\n",
                load_, percentile(pasteKeys, 0.5), percentile(pasteKeys, 0.95),
                percentile(focusBack, 0.5), percentile(focusBack, 0.95));
    std::printf("%s: user's clipboard back after the run: %s\n", load_,
                clipboardBack == "Alpha Beta Gamma Delta" ? "yes" : "NO");
    // SCRIVLET_BENCH_LOG: where the program's debug log of the run is kept, to read its steps.
    if (const char* logTo = std::getenv("SCRIVLET_BENCH_LOG"))
        writeFile(std::string(logTo) + "." + load_, desktop.quiller->log());
    state.counters["floor_median_ms"] = floor.median();
    state.counters["floor_p95_ms"] = floor.p95();
    state.counters["known_ratio"] = known.median() / base;
    state.counters["known_p95_ratio"] = known.p95() / baseP95;
    state.counters["copy_ratio"] = copied.median() / base;
    state.counters["copy_p95_ratio"] = copied.p95() / baseP95;
    state.counters["paste_back_ratio"] = pastedBack.median() / base;
    state.counters["paste_back_p95_ratio"] = pastedBack.p95() / baseP95;
    state.counters["known_path_ms"] = percentile(knownPath, 0.5);
    state.counters["wrong"] = floor.wrong + known.wrong + copied.wrong + pastedBack.wrong;
}
BENCHMARK(BM_ExpansionAgainstTheFloor)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("busy")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Many expansions with both cores busy: each round types the abbreviation, expands it (every
// fifth round through the application's copy, the others as a known word) and checks that
// the screen shows the replacement and that the user's clipboard, owned by an application of
// its own, holds its text again afterwards. SCRIVLET_BENCH_EXPANSIONS: the count (the
// benchmark is skipped without it, being long).
void BM_ManyExpansionsUnderLoad(benchmark::State& state)
{
    const char* countSet = std::getenv("SCRIVLET_BENCH_EXPANSIONS");
    if (!countSet) {
        state.SkipWithError("set SCRIVLET_BENCH_EXPANSIONS to the count of expansions");
        return;
    }
    const int count = std::max(1, std::atoi(countSet));
    // SCRIVLET_BENCH_MISSES: where a round not shown leaves its screenshot and the editor's text.
    const char* missSet = std::getenv("SCRIVLET_BENCH_MISSES");
    const std::string missDir = missSet ? missSet : "/tmp/scrivlet-bench-misses";
    Desktop desktop;
    std::vector<unsigned> typed;
    std::vector<unsigned> replaced;
    if (!startAndLearn(state, desktop, typed, replaced))
        return;
    const std::string userText = "the user's own clipboard \xc3\xa9 42";
    writeFile(desktop.session.file("user.txt"), userText);
    std::unique_ptr<Process> owner;
    auto ownUserText = [&] {
        owner = desktop.session.launch(
            {"xclip", "-quiet", "-selection", "clipboard", "-i", desktop.session.file("user.txt")},
            "xclip");
        return XSession::waitUntil([&] { return desktop.session.clipboardText() == userText; }, 5s);
    };
    if (!ownUserText()) {
        state.SkipWithError("xclip did not take the clipboard");
        return;
    }
    std::vector<std::unique_ptr<Process>> load;
    for (int i = 0; i < 2; ++i)
        load.push_back(desktop.session.launch({"sh", "-c", "while :; do :; done"}, "load"));

    Series known;
    Series copied;
    int notTyped = 0;
    int notKnownPath = 0;
    int clipboardNotBack = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            const bool throughCopy = i % 5 == 4;
            Series& series = throughCopy ? copied : known;
            desktop.typeAbbreviation();
            if (throughCopy)
                desktop.session.key("End");
            if (desktop.settled() != typed) {
                // The typing itself did not show (not an expansion's fault): counted apart.
                ++notTyped;
                continue;
            }
            const std::string logBefore = desktop.quiller->log();
            const auto shown = desktop.expand(replaced);
            const std::string logAfter = desktop.quiller->log();
            const bool knownPath = countOf(logAfter, "the typed word is known") >
                                   countOf(logBefore, "the typed word is known");
            if (shown)
                series.times.push_back(*shown);
            else
                ++series.wrong;
            // A known round that went through the copy is a wrong one too.
            if (!throughCopy && !knownPath)
                ++notKnownPath;
            const bool back = desktop.session.clipboardText() == userText;
            if (!back)
                ++clipboardNotBack;
            std::string missed;
            if (!shown)
                missed =
                    "; " + desktop.diagnoseMiss(replaced, missDir, "round-" + std::to_string(i));
            if (!shown || !back || (!throughCopy && !knownPath))
                std::fprintf(stderr, "round %d (%s): shown %s%s, clipboard back %s; log:\n%s\n", i,
                             throughCopy ? "copy" : "known", shown ? "yes" : "NO", missed.c_str(),
                             back ? "yes" : "NO",
                             logAfter.substr(std::min(logBefore.size(), logAfter.size())).c_str());
            // The user's text owned again, so that the rounds after are judged on their own.
            if (!back)
                ownUserText();
        }
    }
    std::printf("many, busy: %d expansions: known word not shown within 3 s %d of %zu, through the "
                "copy path instead %d (median %.1f ms, p95 %.1f ms); through copy not shown %d of "
                "%zu (median %.1f ms, p95 %.1f ms); typing not shown %d; user's clipboard not back "
                "after %d\n",
                count, known.wrong, known.times.size() + static_cast<std::size_t>(known.wrong),
                notKnownPath, known.median(), known.p95(), copied.wrong,
                copied.times.size() + static_cast<std::size_t>(copied.wrong), copied.median(),
                copied.p95(), notTyped, clipboardNotBack);
    state.counters["wrong"] = known.wrong + copied.wrong + notKnownPath;
    state.counters["clipboard_not_back"] = clipboardNotBack;
}
BENCHMARK(BM_ManyExpansionsUnderLoad)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: MIT
// Expansion on a Wayland desktop as a user sees it: milliseconds from the hot key (a binding
// of the compositor, pressed on a virtual keyboard) to the replacement on screen in a native
// GTK editor on a private headless sway, against the floor there (a bare Ctrl+V of the same
// text from the same kind of keyboard, served by an application of its own), idle and with
// both cores busy. Printed as ratios to the floor, median and p95. The screen is read through
// the compositor's screen copy, on a connection of the bench's own.
#include "base/DataFile.h"
#include "base/Database.h"
#include "platform/VirtualKeys.h"
#include "platform/wayland/WaylandDisplay.h"
#include "platform/wayland/WaylandKeys.h"
#include "tests/support/CountOf.h"
#include "tests/support/FileText.h"
#include "tests/support/WaylandSession.h"

#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include <wayland-client.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::Process;
using testsupport::WaylandSession;
using testsupport::WaylandWindow;
namespace vk = platform::vk;

namespace {

const std::string kReplacement = "Alpha Beta Gamma Delta";

using testsupport::countOf;

// The whole output, copied by the compositor into a shared-memory buffer of ours.
class ScreenCopy
{
public:
    explicit ScreenCopy(const std::string& socket)
    {
        m_display = wl_display_connect(socket.c_str());
        if (!m_display)
            return;
        wl_registry* registry = wl_display_get_registry(m_display);
        wl_registry_add_listener(registry, &kRegistry, this);
        wl_display_roundtrip(m_display);
        wl_registry_destroy(registry);
    }
    ~ScreenCopy()
    {
        if (m_buffer)
            wl_buffer_destroy(m_buffer);
        if (m_memory)
            ::munmap(m_memory, m_size);
        if (m_display)
            wl_display_disconnect(m_display);
    }
    bool ready() const { return m_manager && m_output && m_shm; }

    // The pixels now, or nothing when the copy failed.
    std::optional<std::vector<unsigned char>> pixels()
    {
        m_state = State::Waiting;
        zwlr_screencopy_frame_v1* frame =
            zwlr_screencopy_manager_v1_capture_output(m_manager, 0, m_output);
        zwlr_screencopy_frame_v1_add_listener(frame, &kFrame, this);
        while (m_state == State::Waiting && wl_display_dispatch(m_display) >= 0) {
        }
        zwlr_screencopy_frame_v1_destroy(frame);
        if (m_state != State::Ready)
            return std::nullopt;
        const auto* bytes = static_cast<const unsigned char*>(m_memory);
        return std::vector<unsigned char>(bytes, bytes + m_size);
    }

private:
    enum class State
    {
        Waiting,
        Ready,
        Failed,
    };

    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t)
    {
        auto* self = static_cast<ScreenCopy*>(data);
        const std::string_view named(interface);
        if (named == zwlr_screencopy_manager_v1_interface.name)
            self->m_manager = static_cast<zwlr_screencopy_manager_v1*>(
                wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 1));
        else if (named == wl_output_interface.name && !self->m_output)
            self->m_output =
                static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1));
        else if (named == wl_shm_interface.name)
            self->m_shm =
                static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    }
    static void globalRemove(void*, wl_registry*, std::uint32_t) {}

    // The compositor says what buffer it wants; one is made the first time and kept.
    static void buffer(void* data, zwlr_screencopy_frame_v1* frame, std::uint32_t format,
                       std::uint32_t width, std::uint32_t height, std::uint32_t stride)
    {
        auto* self = static_cast<ScreenCopy*>(data);
        const std::size_t size = std::size_t(stride) * height;
        if (!self->m_buffer) {
            const int fd = ::memfd_create("scrivlet-bench-screen", MFD_CLOEXEC);
            if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
                self->m_state = State::Failed;
                return;
            }
            self->m_memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            self->m_size = size;
            wl_shm_pool* pool = wl_shm_create_pool(self->m_shm, fd, static_cast<int>(size));
            self->m_buffer =
                wl_shm_pool_create_buffer(pool, 0, int(width), int(height), int(stride), format);
            wl_shm_pool_destroy(pool);
            ::close(fd);
        }
        zwlr_screencopy_frame_v1_copy(frame, self->m_buffer);
    }
    static void flags(void*, zwlr_screencopy_frame_v1*, std::uint32_t) {}
    static void ready(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                      std::uint32_t)
    {
        static_cast<ScreenCopy*>(data)->m_state = State::Ready;
    }
    static void failed(void* data, zwlr_screencopy_frame_v1*)
    {
        static_cast<ScreenCopy*>(data)->m_state = State::Failed;
    }
    static void damage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                       std::uint32_t, std::uint32_t)
    {
    }
    static void dmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                       std::uint32_t)
    {
    }
    static void bufferDone(void*, zwlr_screencopy_frame_v1*) {}

    static constexpr wl_registry_listener kRegistry{global, globalRemove};
    static constexpr zwlr_screencopy_frame_v1_listener kFrame{buffer, flags,  ready,     failed,
                                                              damage, dmabuf, bufferDone};

    wl_display* m_display = nullptr;
    zwlr_screencopy_manager_v1* m_manager = nullptr;
    wl_output* m_output = nullptr;
    wl_shm* m_shm = nullptr;
    wl_buffer* m_buffer = nullptr;
    void* m_memory = nullptr;
    std::size_t m_size = 0;
    State m_state = State::Waiting;
};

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
        if (!base::createDatabase(data)) {
            why = "no data file";
            return false;
        }
        {
            auto db = base::Database::open(data);
            if (!db ||
                !db->execute("insert into Shortcuts values(0, 'abc', '', ?)", {kReplacement})) {
                why = "cannot write the data file";
                return false;
            }
        }
        session.handOver(data);
        const std::string config = session.home() + "/.config/Scrivlet";
        std::filesystem::create_directories(config);
        testsupport::writeFile(
            config + "/Scrivlet.conf",
            "[Prefrences]\nClipboardActive=1\nClipboardMgrKeys=0\ndatabase=" + data + "\n");
        // A steady caret, so that the screen settles.
        std::filesystem::create_directories(session.home() + "/.config/gtk-3.0");
        testsupport::writeFile(session.home() + "/.config/gtk-3.0/settings.ini",
                               "[Settings]\ngtk-cursor-blink=false\n");
        for (const char* path : {"/.config/Scrivlet", "/.config/Scrivlet/Scrivlet.conf",
                                 "/.config/gtk-3.0", "/.config/gtk-3.0/settings.ini"})
            session.handOver(session.home() + path);
        // The bench's keyboard before any program: programs learn of the seat's keyboard on
        // their way up.
        display = std::make_shared<platform::wayland::Display>(session.waylandDisplay());
        keys = std::make_unique<platform::wayland::WaylandKeys>(display);
        screen = std::make_unique<ScreenCopy>(session.waylandDisplay());
        if (!keys->ready() || !screen->ready()) {
            why = "no virtual keyboard or no screen copy: " + keys->why();
            return false;
        }
        quiller = session.launchQuiller();
        if (!quiller || !WaylandSession::waitUntil(
                            [&] { return countOf(quiller->log(), "bound ") > 0; }, 20s)) {
            why = "Quiller did not start";
            return false;
        }
        // Without a tray on this desktop the program says so once, a few seconds after its
        // start: that box goes before the measuring starts.
        if (WaylandSession::waitUntil(
                [&] { return countOf(quiller->log(), "notice: \"No system tray") > 0; }, 10s)) {
            const auto box = session.waitForWindow(
                [](const WaylandWindow& w) { return w.appId == "scrivlet"; }, 10s);
            if (box && session.focus(*box))
                session.key("Return");
        }
        const std::string file = session.workDir() + "/bench.txt";
        testsupport::writeFile(file, "");
        session.handOver(file);
        editor = session.launchMousepad(file);
        const auto window =
            session.waitForWindow([](const WaylandWindow& w) { return w.appId == "mousepad"; });
        if (!window || !session.focus(*window)) {
            why = "mousepad did not start";
            return false;
        }
        return true;
    }

    void chord(int modifier, int key)
    {
        keys->key(modifier, true);
        keys->tap(key);
        keys->key(modifier, false);
        keys->flush();
    }

    std::vector<unsigned char> settled()
    {
        std::vector<unsigned char> last = screen->pixels().value_or(std::vector<unsigned char>{});
        for (int same = 0; same < 4;) {
            std::this_thread::sleep_for(40ms);
            std::vector<unsigned char> now = screen->pixels().value_or(last);
            same = now == last ? same + 1 : 0;
            last = std::move(now);
        }
        return last;
    }

    void typeAbbreviation()
    {
        chord(vk::Control, 'A');
        keys->tap(vk::Delete);
        for (const int letter : {'A', 'B', 'C'})
            keys->tap(letter);
        keys->flush();
    }

    // Presses the chord and returns the time from the compositor having it until the screen
    // shows `expected`, or nothing when it never does within 3 s.
    std::optional<double> chordUntilShown(int modifier, int key,
                                          const std::vector<unsigned char>& expected)
    {
        chord(modifier, key);
        const auto pressed = Clock::now();
        while (Clock::now() - pressed < 3s) {
            if (screen->pixels() == expected)
                return std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
        }
        return std::nullopt;
    }

    std::size_t resolutions() const { return countOf(quiller->log(), "resolution done:"); }

    std::optional<double> expand(const std::vector<unsigned char>& expected)
    {
        const std::size_t before = resolutions();
        const auto shown = chordUntilShown(vk::Control, vk::Oem3, expected);
        WaylandSession::waitUntil([&] { return resolutions() > before; }, 5s);
        return shown;
    }

    // The replacement on the clipboard, owned by an application of its own: what the floor
    // pastes, and the user's clipboard that every expansion saves and gives back.
    void ownReplacement()
    {
        if (owner)
            owner->stop(1s);
        owner = session.launch({"wl-copy", "--foreground", "--", kReplacement}, "wl-copy");
        WaylandSession::waitUntil([&] { return session.clipboardText() == kReplacement; }, 5s);
    }

    WaylandSession session;
    std::shared_ptr<platform::wayland::Display> display;
    std::unique_ptr<platform::wayland::WaylandKeys> keys;
    std::unique_ptr<ScreenCopy> screen;
    std::unique_ptr<Process> quiller;
    std::unique_ptr<Process> editor;
    std::unique_ptr<Process> owner;
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * double(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// From the program's debug log (from `from` on): for each expansion, the milliseconds from
// taking the hot key in to the step named, e.g. "paste keys sent".
std::vector<double> stepTimes(const std::string& log, std::size_t from, const std::string& step)
{
    std::vector<double> times;
    const std::string marker = "clipboard: " + step + " at ";
    for (auto at = log.find(marker, from); at != std::string::npos; at = log.find(marker, at + 1))
        times.push_back(std::atof(log.c_str() + at + marker.size()) / 1000.0);
    return times;
}

struct Series
{
    std::vector<double> times;
    int wrong = 0;
    double median() const { return percentile(times, 0.5); }
    double p95() const { return percentile(times, 0.95); }
    std::size_t rounds() const { return times.size() + static_cast<std::size_t>(wrong); }
};

// The floor and the expansion, interleaved (floor before, between and after), on one
// desktop. Arg: 0 idle, 1 both cores busy.
void BM_WaylandExpansionAgainstTheFloor(benchmark::State& state)
{
    Desktop desktop;
    std::string why;
    if (!desktop.start(why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    // What the screen shows before and after an expansion, learnt from a second one (the
    // first runs while the editor still finishes its own start).
    std::vector<unsigned char> typed;
    std::vector<unsigned char> replaced;
    for (int round = 0; round < 2; ++round) {
        desktop.ownReplacement();
        desktop.typeAbbreviation();
        typed = desktop.settled();
        desktop.expand({});
        replaced = desktop.settled();
    }
    if (replaced == typed) {
        state.SkipWithError("the expansion changed nothing on screen");
        return;
    }
    std::vector<std::unique_ptr<Process>> load;
    if (state.range(0) == 1)
        for (int i = 0; i < 2; ++i)
            load.push_back(desktop.session.launch({"sh", "-c", "while :; do :; done"}, "load"));

    Series floor;
    Series expansion;
    std::vector<unsigned char> selected;
    auto floorRound = [&] {
        desktop.ownReplacement();
        desktop.typeAbbreviation();
        desktop.keys->key(vk::Control, true);
        desktop.keys->key(vk::Shift, true);
        desktop.keys->tap(vk::Left);
        desktop.keys->key(vk::Shift, false);
        desktop.keys->key(vk::Control, false);
        desktop.keys->flush();
        const std::vector<unsigned char> now = desktop.settled();
        if (selected.empty())
            selected = now;
        const auto shown =
            now == selected ? desktop.chordUntilShown(vk::Control, 'V', replaced) : std::nullopt;
        if (shown)
            floor.times.push_back(*shown);
        else
            ++floor.wrong;
    };
    auto expansionRound = [&] {
        desktop.ownReplacement();
        desktop.typeAbbreviation();
        const auto shown =
            desktop.settled() == typed ? desktop.expand(replaced) : std::optional<double>();
        if (shown)
            expansion.times.push_back(*shown);
        else
            ++expansion.wrong;
    };
    // SCRIVLET_BENCH_ROUNDS: fewer rounds for a quick look.
    const char* roundsSet = std::getenv("SCRIVLET_BENCH_ROUNDS");
    const int rounds = roundsSet ? std::max(1, std::atoi(roundsSet)) : 20;
    const std::size_t logFrom = desktop.quiller->log().size();
    for (auto _ : state) {
        for (int i = 0; i < rounds; ++i) {
            floorRound();
            expansionRound();
        }
        floorRound();
    }
    // The last expansion gave the user's clipboard back (the floor round after it took it
    // anew, with the same text): the replacement, from the application that owns it.
    expansionRound();
    const bool clipboardBack = desktop.session.clipboardText() == kReplacement;

    const char* load_ = state.range(0) == 1 ? "busy" : "idle";
    const double base = floor.median() > 0 ? floor.median() : 1;
    const double baseP95 = floor.p95() > 0 ? floor.p95() : 1;
    std::printf("wayland %s: floor (bare virtual-keyboard Ctrl+V) median %.1f ms, p95 %.1f ms, "
                "wrong %d of %zu\n",
                load_, floor.median(), floor.p95(), floor.wrong, floor.rounds());
    std::printf("wayland %s: expansion/floor %.2f (p95 %.2f), median %.1f ms, p95 %.1f ms, "
                "wrong %d of %zu\n",
                load_, expansion.median() / base, expansion.p95() / baseP95, expansion.median(),
                expansion.p95(), expansion.wrong, expansion.rounds());
    const std::string log = desktop.quiller->log();
    const auto copyKeys = stepTimes(log, logFrom, "copy keys sent");
    const auto copied = stepTimes(log, logFrom, "copied");
    const auto pasteKeys = stepTimes(log, logFrom, "paste keys sent");
    std::printf("wayland %s: the program's share, hot key taken in to paste keys sent: median "
                "%.1f ms, p95 %.1f ms; of it the editor's copy (keys sent to copied): median "
                "%.1f ms\n",
                load_, percentile(pasteKeys, 0.5), percentile(pasteKeys, 0.95),
                percentile(copied, 0.5) - percentile(copyKeys, 0.5));
    std::printf("wayland %s: user's clipboard back after the run: %s\n", load_,
                clipboardBack ? "yes" : "NO");
    std::fflush(stdout);
    state.counters["floor_median_ms"] = floor.median();
    state.counters["floor_p95_ms"] = floor.p95();
    state.counters["expansion_ratio"] = expansion.median() / base;
    state.counters["expansion_p95_ratio"] = expansion.p95() / baseP95;
    state.counters["wrong"] = floor.wrong + expansion.wrong;
}
BENCHMARK(BM_WaylandExpansionAgainstTheFloor)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("busy")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: MIT
// What the program costs a user's desktop: how soon its tray icon is there, how much memory it
// holds, and how much it wakes while idle. Run on a private desktop (Xvfb, openbox, tint2).
#include "tests/support/XSession.h"

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using testsupport::XSession;

namespace {

// Returns the number after "name:" in a /proc status file, or 0 when the file or field is missing;
// std::stol skips the leading blanks and stops at a unit, so "VmRSS:   51200 kB" gives 51200.
long statusField(const std::string& file, const std::string& name)
{
    std::ifstream status(file);
    for (std::string line; std::getline(status, line);) {
        // A prefix test. The colon keeps a name from matching a longer field that merely begins
        // with it.
        if (line.rfind(name + ":", 0) == 0)
            return std::stol(line.substr(name.size() + 1));
    }
    return 0;
}

// Context switches of each thread, by thread id: each one is the thread going to sleep after a
// wake-up, or being preempted.
std::map<std::string, long> wakeupsByThread(pid_t pid)
{
    std::map<std::string, long> counts;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    // One entry per live thread; when the directory cannot be opened the map stays empty.
    if (DIR* dir = ::opendir(tasks.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            // Skips "." and "..", which are not threads.
            if (entry->d_name[0] == '.')
                continue;
            const std::string status = tasks + "/" + entry->d_name + "/status";
            counts[entry->d_name] = statusField(status, "voluntary_ctxt_switches") +
                                    statusField(status, "nonvoluntary_ctxt_switches");
        }
        ::closedir(dir);
    }
    return counts;
}

// Threads that started since the snapshot count in full, and threads that ended are dropped. With
// before {101: 50} and now {101: 62, 105: 3}, the total is 12 + 3 = 15.
long wakeupsSince(const std::map<std::string, long>& before, pid_t pid)
{
    long total = 0;
    for (const auto& [thread, count] : wakeupsByThread(pid)) {
        const auto it = before.find(thread);
        total += count - (it == before.end() ? 0 : it->second);
    }
    return total;
}

// Parses from after the last ')', because the command name in parentheses may itself hold spaces
// or parentheses; +2 skips ") " so the first field read is field 3.
double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0;
    long stime = 0;
    // Fields 14 and 15 are user and system time in clock ticks. With 120 + 30 ticks at 100 ticks
    // per second, the result is 1.5 s.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

// Launches Quiller and waits, polling every millisecond, for its tray icon to be embedded.
std::optional<std::chrono::duration<double>>
startAndWaitForIcon(XSession& session, std::unique_ptr<testsupport::Process>& quiller)
{
    // Taken before the launch, so the time includes starting the process.
    const auto start = std::chrono::steady_clock::now();
    quiller = session.launchQuiller({{"QT_LOGGING_RULES", "scrivlet.*=false"}});
    while (std::chrono::steady_clock::now() - start < 20s) {
        if (session.trayIconOf("Quiller"))
            return std::chrono::steady_clock::now() - start;
        std::this_thread::sleep_for(1ms);
    }
    return std::nullopt;
}

void BM_StartupToTrayIcon(benchmark::State& state)
{
    XSession session;
    if (!session.ready()) {
        state.SkipWithError(session.why().c_str());
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<testsupport::Process> quiller;
        const auto elapsed = startAndWaitForIcon(session, quiller);
        if (!elapsed) {
            state.SkipWithError("no tray icon");
            return;
        }
        // With UseManualTime only this span counts, and not the stop or the session set-up.
        state.SetIterationTime(elapsed->count());
        quiller->stop();
    }
}
BENCHMARK(BM_StartupToTrayIcon)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_IdleCost(benchmark::State& state)
{
    XSession session;
    if (!session.ready()) {
        state.SkipWithError(session.why().c_str());
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<testsupport::Process> quiller;
        if (!startAndWaitForIcon(session, quiller)) {
            state.SkipWithError("no tray icon");
            return;
        }
        // Past the splash and start-up.
        std::this_thread::sleep_for(5s);
        const pid_t pid = quiller->pid();
        const std::string status = "/proc/" + std::to_string(pid) + "/status";
        // VmRSS is in kB, so 51200 becomes 50 MB.
        state.counters["rss_MB"] = double(statusField(status, "VmRSS")) / 1024.0;
        const auto wakeupsBefore = wakeupsByThread(pid);
        const double cpuBefore = cpuSeconds(pid);
        // The idle span is the benchmark argument, 30 s as registered below.
        std::this_thread::sleep_for(std::chrono::seconds(state.range(0)));
        state.counters["idle_wakeups"] = double(wakeupsSince(wakeupsBefore, pid));
        state.counters["idle_cpu_ms"] = (cpuSeconds(pid) - cpuBefore) * 1000.0;
        state.counters["idle_seconds"] = double(state.range(0));
        quiller->stop();
    }
}
BENCHMARK(BM_IdleCost)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();

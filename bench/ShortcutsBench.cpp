// SPDX-License-Identifier: MIT
// The cost of shortcut expansion: the hook procedure that runs for every keystroke of the
// desktop, the lookup made at every expansion, and loading a large table.
#include "base/DataFile.h"
#include "base/Database.h"
#include "hook/HookRecord.h"
#include "hook/KeyboardProc.h"
#include "platform/HookShim.h"
#include "platform/SharedRecord.h"
#include "platform/TypingTracker.h"
#include "platform/VirtualKeys.h"
#include "shortcuts/CShortcut.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

namespace vk = platform::vk;

namespace {

// A keystroke as the host hands it over: the record is opened, mapped and read each call.
void BM_KeyboardProc(benchmark::State& state)
{
    hook::HookRecord record{0x00600001, 1, 0};
    std::string error;
    auto published =
        platform::SharedRecord::publish(hook::kRecordName, &record, sizeof record, error);
    if (!published) {
        state.SkipWithError(error.c_str());
        return;
    }
    platform::hookshim::KeyState keys;
    // 0: a plain keystroke; 1: Ctrl held with a key that reports nothing.
    if (state.range(0) == 1)
        keys.down[vk::Control] = true;
    platform::hookshim::setThreadKeyState(&keys);
    for (auto _ : state)
        benchmark::DoNotOptimize(KeyboardProc(0, 'A', 0x001e0001));
    platform::hookshim::setThreadKeyState(nullptr);
}
BENCHMARK(BM_KeyboardProc)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("ctrl")
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// What the hook host adds for every key typed: the typed-word tracker's share.
void BM_TypingTrackerPerKey(benchmark::State& state)
{
    platform::TypingTracker tracker;
    const char32_t text[] = U"typing a line of code; ";
    std::size_t at = 0;
    for (auto _ : state) {
        tracker.typed(text[at]);
        at = (at + 1) % (std::size(text) - 1);
    }
    benchmark::DoNotOptimize(tracker.wordBeforeChord(vk::Oem3, platform::TypingTracker::Ctrl));
}
BENCHMARK(BM_TypingTrackerPerKey)->Repetitions(5)->ReportAggregatesOnly(true);

class Table
{
public:
    explicit Table(int rows)
    {
        const std::string path = dir.file("qxdat.dbf");
        if (!base::createDatabase(path))
            return;
        auto db = base::Database::open(path);
        base::Transaction transaction(*db);
        for (int i = 0; i < rows; ++i)
            (void)db->execute("insert into Shortcuts values(?, ?, '', ?)",
                              {std::int64_t(i), key(i), "replacement text " + std::to_string(i)});
        (void)transaction.commit();
        file = path;
    }
    static std::string key(int i) { return "ab" + std::to_string(i * 7919 % 1000003); }

    testsupport::TempDir dir;
    std::string file;
};

void BM_LookupIn10000(benchmark::State& state)
{
    Table table(10000);
    shortcuts::CShortcut shortcuts(table.file);
    if (shortcuts.size() != 10000) {
        state.SkipWithError("table not filled");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // Alternately a word that is an abbreviation and one that is not.
        const std::string word =
            (i & 1) ? Table::key(i % 10000) : "nothing" + std::to_string(i % 97);
        benchmark::DoNotOptimize(shortcuts.Lookup(word));
        ++i;
    }
}
BENCHMARK(BM_LookupIn10000)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Load10000(benchmark::State& state)
{
    Table table(10000);
    for (auto _ : state) {
        shortcuts::CShortcut shortcuts(table.file);
        benchmark::DoNotOptimize(shortcuts.size());
    }
}
BENCHMARK(BM_Load10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: MIT
// The history's Save and Load against a real data file, and the memory a full history takes.
#include "base/DataFile.h"
#include "base/Preferences.h"
#include "clipboard/CClipboard.h"
#include "clipboard/ShortcutCatalog.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

// Answers every lookup with false and accepts every addition, so a history can be built and saved
// without a real shortcut store.
class NoShortcuts final : public clipboard::ShortcutCatalog
{
public:
    bool containsText(const std::string&) const override { return false; }
    bool containsKey(const std::string&) const override { return false; }
    base::Status addShortcut(const std::string&, const std::string&) override
    {
        return base::Status::ok();
    }
};

struct Fixture
{
    // Sets the bound equal to the number of items, so no Add drops an item and the history holds
    // exactly `items` texts of `bytes` characters each. Letters cycle with i % 26, so item 27 is
    // all 'b'. Throws when the data file cannot be created.
    explicit Fixture(int items, std::size_t bytes)
    {
        prefs.database = dir.file("qxdat.dbf");
        prefs.MaxClipboardItems = items;
        if (!base::createDatabase(prefs.database).isOk())
            throw std::runtime_error("cannot create the data file");
        for (int i = 0; i < items; ++i)
            history.Add(std::string(bytes, static_cast<char>('a' + i % 26)));
    }

    testsupport::TempDir dir;
    base::Preferences prefs;
    NoShortcuts shortcuts;
    // Declared after the preferences and the catalog it refers to, so they are built before it and
    // destroyed after it.
    clipboard::CClipboard history{prefs, shortcuts};
};

// Runs first, before other benchmarks leave freed heap behind that it would reuse.
long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    // statm gives the total size and then the resident size, both in pages; both stay 0 if the
    // file cannot be read.
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Resident memory that a history of 500 items of 10 KB adds to the process.
void BM_ResidentMemory500ItemsOf10KB(benchmark::State& state)
{
    double added = 0;
    for (auto _ : state) {
        const long before = residentBytes();
        auto fixture = std::make_unique<Fixture>(500, 10 * 1024);
        // The difference covers creating the data file as well as the 500 items. With
        // Iterations(1) only one measure is taken.
        added = static_cast<double>(residentBytes() - before);
        benchmark::DoNotOptimize(fixture.get());
        // The fixture is destroyed outside the timed part.
        state.PauseTiming();
        fixture.reset();
        state.ResumeTiming();
    }
    state.counters["resident_KiB"] = added / 1024.0;
    // The raw text held is 500 × 10 KiB = 5000 KiB, to compare with resident_KiB.
    state.counters["text_KiB"] = 500 * 10.0;
}
BENCHMARK(BM_ResidentMemory500ItemsOf10KB)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Save500ItemsOf1KB(benchmark::State& state)
{
    // The history is never loaded, so the first Save reads the file's saved items (none, since the
    // file is new). Later saves reuse that empty cached list, so each iteration rewrites the same
    // 500 rows.
    Fixture fixture(500, 1024);
    for (auto _ : state) {
        const base::Status status = fixture.history.Save();
        if (!status)
            state.SkipWithError(status.message().c_str());
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_Save500ItemsOf1KB)->Unit(benchmark::kMillisecond);

void BM_Load500ItemsOf1KB(benchmark::State& state)
{
    Fixture fixture(500, 1024);
    // Saving once first gives each Load 500 rows to read back.
    if (!fixture.history.Save().isOk())
        state.SkipWithError("save failed");
    for (auto _ : state) {
        // Each Load replaces the history with the same 500 rows and resets their use counts to 0.
        const base::Status status = fixture.history.Load();
        if (!status)
            state.SkipWithError(status.message().c_str());
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_Load500ItemsOf1KB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// SPDX-License-Identifier: MIT
// Large items in the clipboard manager: pasting back a 50 MB item with promotion on, and
// opening the manager over a 150 MB history. Prints the time and the peak resident memory
// each takes above what the history itself holds; asserts nothing.
#include "base/DataFile.h"
#include "base/Preferences.h"
#include "clipboard/CClipboard.h"
#include "clipboard/ui/CClipboardManagerPage.h"
#include "clipboard/ui/CClipboardPropSheet.h"
#include "platform/Clipboard.h"
#include "tests/clipboard/MemoryShortcutCatalog.h"
#include "tests/support/TempDir.h"
#include "tests/support/XSession.h"
#include "widgets/SheetKind.h"

#include <QApplication>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr std::size_t kItemBytes = 50'000'000;

// Peak resident memory since the last reset, in bytes (VmHWM).
long peakResident()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) * 1024;
    }
    return 0;
}

long currentResident()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6)) * 1024;
    }
    return 0;
}

// Starts the peak anew from the current resident size.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct History
{
    explicit History(int items, int upgradeAt)
    {
        preferences.database = dir.file("qxdat.dbf");
        preferences.UpgradeToShortcut = upgradeAt;
        preferences.MaxClipboardItems = items;
        if (!base::createDatabase(preferences.database).isOk())
            throw std::runtime_error("cannot create the data file");
        for (int i = 0; i < items; ++i) {
            std::string text(kItemBytes, static_cast<char>('a' + i));
            // Words, so that the text looks like something a user copies.
            for (std::size_t at = 7; at < text.size(); at += 8)
                text[at] = ' ';
            store.Add(std::move(text));
        }
    }
    testsupport::TempDir dir;
    base::Preferences preferences;
    testsupport::MemoryShortcutCatalog shortcuts;
    clipboard::CClipboard store{preferences, shortcuts};
};

void report(benchmark::State& state, long before, long peak)
{
    state.counters["peak_above_start_MB"] = static_cast<double>(peak - before) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["peak_per_item_size"] =
        static_cast<double>(peak) / static_cast<double>(kItemBytes);
}

// The manager opens, the user chooses the 50 MB item, and the use reaches the promotion
// threshold: the length rule refuses it. The chosen text is what the paste puts on the
// clipboard.
void BM_PasteBackLargeItemWithPromotion(benchmark::State& state)
{
    History history(1, 1);
    long before = 0;
    long peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        history.preferences.UpgradeToShortcut = history.store.GetUseCount(0) + 1;
        auto sheet = std::make_unique<clipboard::ui::CClipboardPropSheet>(history.store, nullptr,
                                                                          [] { return false; });
        sheet->setCurrentPage(widgets::kListPage);
        sheet->managerPage()->list()->setCurrentIndex(sheet->managerPage()->model().index(0, 0));
        before = currentResident();
        resetPeak();
        state.ResumeTiming();
        sheet->managerPage()->InsertText();
        benchmark::DoNotOptimize(sheet->chosenText()->size());
        state.PauseTiming();
        peak = peakResident();
        sheet.reset();
        state.ResumeTiming();
    }
    report(state, before, peak);
}
BENCHMARK(BM_PasteBackLargeItemWithPromotion)->Unit(benchmark::kMillisecond)->Iterations(3);

// As above, and the chosen text then goes onto the desktop's clipboard, from which another
// application (xclip) pastes it, on a private X server.
void BM_PasteBackLargeItemOntoTheClipboard(benchmark::State& state)
{
    testsupport::XSession session(testsupport::XSession::Tray::Absent);
    if (!session.ready()) {
        state.SkipWithError(session.why().c_str());
        return;
    }
    ::setenv("DISPLAY", session.display().c_str(), 1);
    std::unique_ptr<platform::Clipboard> clipboard = platform::createClipboard();
    History history(1, 1);
    long before = 0;
    long peak = 0;
    std::size_t pasted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        history.preferences.UpgradeToShortcut = history.store.GetUseCount(0) + 1;
        auto sheet = std::make_unique<clipboard::ui::CClipboardPropSheet>(history.store, nullptr,
                                                                          [] { return false; });
        sheet->setCurrentPage(widgets::kListPage);
        sheet->managerPage()->list()->setCurrentIndex(sheet->managerPage()->model().index(0, 0));
        before = currentResident();
        resetPeak();
        state.ResumeTiming();
        sheet->managerPage()->InsertText();
        clipboard->setText(*sheet->chosenText());
        auto reader =
            session.launch({"sh", "-c", "xclip -selection clipboard -o | wc -c"}, "paste");
        reader->waitForExit(std::chrono::seconds(60));
        state.PauseTiming();
        peak = peakResident();
        pasted = std::stoul("0" + reader->log());
        sheet.reset();
        clipboard->setText("");
        state.ResumeTiming();
    }
    report(state, before, peak);
    state.counters["pasted_MB"] = static_cast<double>(pasted) / 1e6;
}
BENCHMARK(BM_PasteBackLargeItemOntoTheClipboard)->Unit(benchmark::kMillisecond)->Iterations(2);

// The manager opens over a history of three 50 MB items and fills its list.
void BM_OpenManagerOver150MBHistory(benchmark::State& state)
{
    History history(3, -1);
    long before = 0;
    long peak = 0;
    for (auto _ : state) {
        before = currentResident();
        resetPeak();
        auto sheet = std::make_unique<clipboard::ui::CClipboardPropSheet>(history.store, nullptr,
                                                                          [] { return false; });
        sheet->setCurrentPage(widgets::kListPage);
        benchmark::DoNotOptimize(sheet->managerPage()->model().rowCount());
        peak = peakResident();
        state.PauseTiming();
        sheet.reset();
        state.ResumeTiming();
    }
    report(state, before, peak);
}
BENCHMARK(BM_OpenManagerOver150MBHistory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

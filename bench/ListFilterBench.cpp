// SPDX-License-Identifier: MIT
// Type-to-filter as the user types: the time from a key reaching a list to the list having
// filtered its rows, laid out the matches, selected the match and painted, over a clipboard history
// of 500 items of 1 KB and a shortcut list of 10,000 rows. Prints the 95th percentile per
// keystroke, wall-clock (p95_ms) and the thread's processor time (cpu_p95_ms, which time-sharing
// with other processes does not stretch). Each run types the same keys: whole rounds of typing a
// word and taking it back.
#include "widgets/ListFilter.h"
#include "widgets/PageWidgets.h"
#include "widgets/ReportModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>
#include <vector>

namespace {

double threadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double percentile95(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() * 95 / 100];
}

const char* const kWords[] = {"select", "from",   "where",  "insert", "update", "table",
                              "lambda", "return", "static", "vector", "string", "const",
                              "sqlite", "Query",  "fetch",  "commit", "index",  "value"};

std::string words(std::mt19937& random, std::size_t bytes)
{
    std::string text;
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kWords) - 1);
    while (text.size() < bytes) {
        text += kWords[pick(random)];
        text += (text.size() % 64 < 8) ? '\n' : ' ';
    }
    text.resize(bytes);
    return text;
}

// Types each key of text, then takes it back with Backspace, and so on; one keystroke per
// timed round.
void typeAndMeasure(benchmark::State& state, QTreeView& list, const QString& text)
{
    std::vector<double> times;
    std::vector<double> cpuTimes;
    std::size_t step = 0;
    for (auto _ : state) {
        const std::size_t at = step % (2 * static_cast<std::size_t>(text.size()));
        const bool typing = at < static_cast<std::size_t>(text.size());
        QKeyEvent key(QEvent::KeyPress, typing ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier,
                      typing ? QString(text.at(static_cast<qsizetype>(at))) : QString());
        const double cpuStart = threadMs();
        const auto start = std::chrono::steady_clock::now();
        QApplication::sendEvent(&list, &key);
        // The relayout and repaint that follow the key belong to it.
        QApplication::processEvents();
        const auto end = std::chrono::steady_clock::now();
        cpuTimes.push_back(threadMs() - cpuStart);
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1e3);
        ++step;
    }
    state.counters["p95_ms"] = percentile95(times);
    state.counters["cpu_p95_ms"] = percentile95(cpuTimes);
    state.counters["max_ms"] = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
}

void BM_FilterClipboardHistory(benchmark::State& state)
{
    std::mt19937 random(7);
    std::vector<QString> items;
    for (int i = 0; i < 500; ++i)
        items.push_back(QString::fromStdString(words(random, 1024)));
    // The list as every list page makes it.
    QWidget page;
    widgets::ReportModel model({"Text", "ID"}, &page);
    model.setIdColumn(1);
    QTreeView& list = *widgets::reportView(&page, &model, "history");
    list.setColumnHidden(1, true);
    QLineEdit field;
    widgets::ListFilter filter(&list, &model, &field);
    filter.setPick(widgets::ListFilter::Pick::Last);
    filter.setRowText([&items](const widgets::ReportModel::Row& row) {
        return items.at(static_cast<std::size_t>(std::get<std::int64_t>(row.id)));
    });
    std::vector<widgets::ReportModel::Row> rows;
    for (std::size_t i = 0; i < items.size(); ++i)
        rows.push_back({{items[i].left(items[i].indexOf(QLatin1Char('\n'))), QString()},
                        static_cast<std::int64_t>(i)});
    model.setRows(std::move(rows));
    page.resize(600, 400);
    list.resize(600, 400);
    page.show();
    QApplication::processEvents();
    typeAndMeasure(state, list, QStringLiteral("sqlite commit"));
}
// Whole rounds of "sqlite commit" typed and taken back.
BENCHMARK(BM_FilterClipboardHistory)
    ->Iterations(2 * 13 * 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_FilterShortcuts(benchmark::State& state)
{
    std::mt19937 random(11);
    QWidget page;
    widgets::ReportModel model({"Shortcut", "Description", "Text"}, &page);
    QTreeView& list = *widgets::reportView(&page, &model, "list");
    QLineEdit field;
    widgets::ListFilter filter(&list, &model, &field);
    std::vector<widgets::ReportModel::Row> rows;
    rows.reserve(10'000);
    for (int i = 0; i < 10'000; ++i)
        rows.push_back({{QStringLiteral("key%1").arg(i), QString::fromStdString(words(random, 40)),
                         QString::fromStdString(words(random, 120))},
                        {}});
    model.setRows(std::move(rows));
    page.resize(600, 400);
    list.resize(600, 400);
    page.show();
    QApplication::processEvents();
    typeAndMeasure(state, list, QStringLiteral("select fr"));
}
// Whole rounds of "select fr" typed and taken back.
BENCHMARK(BM_FilterShortcuts)
    ->Iterations(2 * 9 * 10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

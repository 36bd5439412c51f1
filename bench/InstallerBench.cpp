// SPDX-License-Identifier: MIT
// The installer's own cost, apart from its fixed pause of 400 ms per file: reading the package
// from the installer's file, and extracting a 100 MB file (time and peak memory).
#include "installer/CopyFiles.h"
#include "installer/PackageFile.h"
#include "installer/PackageReader.h"
#include "installer/PackageWriter.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr std::uint64_t kPackageOffset = installer::PACKAGE_OFFSET;
constexpr std::uint64_t kBigFile = 100ull << 20;
constexpr double kPauseSeconds = 0.4;

// One installer file for every benchmark: a stand-in program, a licence, a few small files
// and one of 100 MB.
class InstallerFile
{
public:
    InstallerFile()
    {
        std::ofstream(dir.file("program"), std::ios::binary) << std::string(300000, 'P');
        std::ofstream(dir.file("license.txt"), std::ios::binary) << std::string(2618, 'L');
        std::ofstream(dir.file("qxhlp.html"), std::ios::binary) << std::string(6000, 'H');
        {
            std::ofstream big(dir.file("big.bin"), std::ios::binary);
            const std::string block(1 << 20, '\x5a');
            for (std::uint64_t i = 0; i < kBigFile / block.size(); ++i)
                big << block;
        }
        installer::PackageSpec spec;
        spec.productName = "Scrivlet";
        spec.defaultFolder = "~/Scrivlet";
        spec.programIndex = 1;
        spec.files = {{"license.txt", 0, dir.file("license.txt")},
                      {"big.bin", 0, dir.file("big.bin")},
                      {"qxhlp.html", 0, dir.file("qxhlp.html")}};
        ok = installer::writeInstaller(dir.file("program"), spec, path(), kPackageOffset).isOk();
        std::filesystem::remove(dir.file("big.bin"));
    }
    std::string path() const { return dir.file("Unfurl"); }
    std::string target() const { return dir.file("target"); }
    bool ok = false;

private:
    testsupport::TempDir dir;
};

InstallerFile& installerFile()
{
    static InstallerFile file;
    return file;
}

// Copying's windows, with no window and no pause: the pauses are counted instead.
class QuietHost : public installer::CopyHost
{
public:
    void beginProgress(std::uint32_t) override {}
    void endProgress() override {}
    void setText(const std::string&) override {}
    void step() override {}
    void pause() override { ++pauses; }
    Overwrite askOverwrite(const std::string&) override { return Overwrite::Yes; }
    void report(const std::string&) override {}
    int pauses = 0;
};

long statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return -1;
}

void BM_ReadPackage(benchmark::State& state)
{
    if (!installerFile().ok) {
        state.SkipWithError("cannot write the installer file");
        return;
    }
    for (auto _ : state) {
        auto file = installer::PackageFile::open(installerFile().path());
        auto package = installer::readPackage(*file.value(), kPackageOffset);
        benchmark::DoNotOptimize(package.isOk());
    }
}
BENCHMARK(BM_ReadPackage)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_Extract100MB(benchmark::State& state)
{
    if (!installerFile().ok) {
        state.SkipWithError("cannot write the installer file");
        return;
    }
    auto file = installer::PackageFile::open(installerFile().path());
    const auto package = installer::readPackage(*file.value(), kPackageOffset);
    installer::InstallPlaces places;
    places.applicationFolder = installerFile().target();
    places.dataFolder = installerFile().target();
    long peakGrowth = 0;
    int pauses = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(installerFile().target());
        // Reset the peak resident size, so that it shows this extraction alone.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = statusKilobytes("VmRSS:");
        state.ResumeTiming();

        QuietHost host;
        bool yesToAll = false;
        installer::copyFiles(*file.value(), package.value().entries, places, yesToAll, host);

        state.PauseTiming();
        peakGrowth = std::max(peakGrowth, statusKilobytes("VmHWM:") - before);
        pauses = host.pauses;
        state.ResumeTiming();
    }
    std::filesystem::remove_all(installerFile().target());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBigFile));
    state.counters["peak_rss_growth_MB"] = static_cast<double>(peakGrowth) / 1024.0;
    // Beside the measured time, each file also costs its fixed pause when installed.
    state.counters["fixed_pauses_s"] = pauses * kPauseSeconds;
}
BENCHMARK(BM_Extract100MB)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();

// How long a Save takes on the largest possible file (65,535 records, several
// hundred impact-flash records), against plain whole-file baselines measured
// side by side:
// - the data file's part of a Save, without the flush, against one plain
//   read of the whole file plus one write of it;
// - the whole durable Save (data file flushed, settings written) against one
//   write plus flush of the whole data file and one atomic replace of the
//   settings file.
// Every iteration alternates between two sets of values, so every field a
// Save addresses really changes each time. Last, the bytes of the data file
// a Save that changes nothing dirties, as the kernel counts them.

#include "bench/savebench.h"
#include "objdata/commands.h"
#include "objdata/objdat.h"
#include "platform/fileio.h"
#include "support/processes.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Workspace {
    std::string dir;
    std::string data;
    std::string ini;  // settings file for the whole Save

    Workspace()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "corvbench.XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        data = dir + "/objdat.dat";
        ini = dir + "/cvtk.INI";
        rewrite();
    }
    ~Workspace()
    {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void rewrite() const
    {
        const std::vector<unsigned char> b = cvt::bench::largestFileImage();
        FILE* f = std::fopen(data.c_str(), "wb");
        std::fwrite(b.data(), 1, b.size(), f);
        std::fflush(f);
        // Start from clean pages, not from write-back of the new file racing the runs.
        ::fsync(::fileno(f));
        std::fclose(f);
    }
};

Workspace& workspace()
{
    static Workspace ws;
    return ws;
}

using cvt::bench::RangesA;
using cvt::bench::RangesB;

void BM_RawReadWrite(benchmark::State& state)
{
    const Workspace& ws = workspace();
    std::vector<char> buf(static_cast<size_t>(cvt::layout::recordBase(cvt::layout::MaxRecords)));
    for (auto _ : state) {
        int fd = ::open(ws.data.c_str(), O_RDWR);
        size_t got = 0;
        while (got < buf.size()) {
            ssize_t n = ::read(fd, buf.data() + got, buf.size() - got);
            if (n <= 0)
                break;
            got += static_cast<size_t>(n);
        }
        if (::pwrite(fd, buf.data(), got, 0) != static_cast<ssize_t>(got))
            state.SkipWithError("write failed");
        ::close(fd);
        benchmark::DoNotOptimize(buf.data());
    }
}

// What a Save writes to the settings file, for the durable baseline.
std::string settingsText()
{
    std::string text = "[settings]\r\nflash=1\r\n";
    for (size_t i = 0; i < cvt::Categories.size(); ++i)
        text += std::string(cvt::Categories[i].settingsKey) + "=" + std::to_string(RangesA[i]) + "\r\n";
    return text;
}

void BM_RawDurable(benchmark::State& state)
{
    const Workspace& ws = workspace();
    std::vector<char> buf(static_cast<size_t>(cvt::layout::recordBase(cvt::layout::MaxRecords)));
    const std::string settings = settingsText();
    for (auto _ : state) {
        int fd = ::open(ws.data.c_str(), O_RDWR);
        if (::pwrite(fd, buf.data(), buf.size(), 0) != static_cast<ssize_t>(buf.size())
            || ::fdatasync(fd) != 0)
            state.SkipWithError("write failed");
        ::close(fd);
        if (!cvt::platform::replaceFileContents(ws.ini, settings))
            state.SkipWithError("settings write failed");
    }
    // Leave the data file as a Save expects it.
    ws.rewrite();
}

// The data file's part of a Save as the command does it, but without the
// flush: what one plain read and write of the file is compared with.
void saveDataPartUnflushed(const std::string& path, const cvt::RangeValues& ranges, int32_t option,
                           const cvt::SettingsWriter&)
{
    cvt::bench::saveDataPart(path, ranges, option);
}

// The data file's part of a Save stores nothing in the settings file; the
// whole Save below includes those writes.
class NoSettings : public cvt::SettingsWriter {
public:
    void writeInteger(const std::string&, const std::string&, int32_t) const override {}
    void writeIntegers(const std::string&, std::span<const cvt::IntegerKey>) const override {}
};

// Runs a Save-like command, alternating between two sets of values.
template <typename Command>
void alternateSaves(benchmark::State& state, const cvt::SettingsWriter& settings, Command command)
{
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        command(workspace().data, flip ? RangesA : RangesB, flip ? 1 : 0, settings);
    }
}

void BM_SaveDataPart(benchmark::State& state)
{
    alternateSaves(state, NoSettings(), saveDataPartUnflushed);
}

void BM_SaveWhole(benchmark::State& state)
{
    alternateSaves(state, cvt::IniStore(workspace().ini),
                   [](const std::string& path, const cvt::RangeValues& ranges, int32_t option,
                      const cvt::SettingsWriter& settings) {
                       cvt::saveRanges(path, ranges, option, settings);
                   });
}

// Background write-back of the pages both sides dirty, and other guests of a
// shared machine, make single runs noisy; the best of several repetitions is
// compared, and the repetitions of all four run in random order (see main),
// so that a Save and its baseline meet the same moments of the machine.
constexpr int Repetitions = 9;
BENCHMARK(BM_RawReadWrite)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(Repetitions);
BENCHMARK(BM_SaveDataPart)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(Repetitions);
BENCHMARK(BM_RawDurable)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(Repetitions);
BENCHMARK(BM_SaveWhole)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(Repetitions);

// Bytes of the data file dirtied by a Save that changes nothing, from clean
// pages; the settings writes are left out, as they are not the data file's.
int64_t unchangedSaveBytesDirtied()
{
    const Workspace& ws = workspace();
    cvt::saveRangesToDataFile(ws.data, RangesA, 1, NoSettings());  // flushed: clean pages
    try {
        const uint64_t before = cvt::test::bytesDirtiedByThisProcess();
        cvt::saveRangesToDataFile(ws.data, RangesA, 1, NoSettings());
        return static_cast<int64_t>(cvt::test::bytesDirtiedByThisProcess() - before);
    } catch (const std::runtime_error&) {
        return -1;  // the kernel does not count them
    }
}

// Keeps the best real time per iteration of each benchmark, so the ratio
// can be printed last.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration || r.iterations <= 0)
                continue;
            const double perIteration = r.real_accumulated_time / static_cast<double>(r.iterations);
            auto [it, fresh] = seconds.emplace(r.run_name.function_name, perIteration);
            if (!fresh)
                it->second = std::min(it->second, perIteration);
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // Interleaved unless the command line says otherwise (later flags win).
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + (argc > 0 ? 1 : 0), interleave.data());
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double raw = reporter.seconds["BM_RawReadWrite"];
    const double part = reporter.seconds["BM_SaveDataPart"];
    const double rawDurable = reporter.seconds["BM_RawDurable"];
    const double whole = reporter.seconds["BM_SaveWhole"];
    if (raw > 0 && part > 0)
        std::printf("best of %d: raw read+write %.3f ms, data file part of a Save %.3f ms\n",
                    Repetitions, raw * 1e3, part * 1e3);
    if (rawDurable > 0 && whole > 0)
        std::printf("best of %d: raw write+flush+settings replace %.3f ms, durable Save %.3f ms\n",
                    Repetitions, rawDurable * 1e3, whole * 1e3);
    if (raw > 0 && part > 0)
        std::printf("save/raw ratio: %.3f\n", part / raw);
    if (rawDurable > 0 && whole > 0)
        std::printf("durable save/raw ratio: %.3f\n", whole / rawDurable);
    std::printf("unchanged save bytes dirtied: %lld\n",
                static_cast<long long>(unchangedSaveBytesDirtied()));
    benchmark::Shutdown();
    return 0;
}

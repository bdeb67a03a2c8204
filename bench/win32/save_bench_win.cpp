// How long the data file's part of a Save takes on Windows, on the largest
// possible file (65,535 records, about 440 impact-flash records), against one
// plain read plus one write of the whole file, in the same process:
// - a Save in which every field it addresses changes (two sets of values in
//   turn), without the flush, as bench/save_bench does on Linux;
// - a Save that changes nothing;
// - the plain read and write.
// Each round runs the three once, in an order shuffled per round, and the
// best round of each is compared. Last, the write calls of an all-change
// Save, as the data file layer counts them.
//
//   save_bench_win.exe [rounds] [--plain]
//
// --plain measures the windowed writes used where a mapping is refused.

#include "bench/savebench.h"
#include "objdata/objdat.h"
#include "platform/datafile.h"
#include "platform/plainaccess.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using cvt::bench::RangesA;
using cvt::bench::RangesB;
using cvt::bench::saveDataPart;

double now()
{
    static const double perSecond = [] {
        LARGE_INTEGER f{};
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t{};
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / perSecond;
}

// One plain read of the whole file and one write of it, through a handle
// opened as the data file layer opens it.
bool rawReadWrite(const std::wstring& path, std::vector<unsigned char>& buffer)
{
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD got = 0;
    DWORD put = 0;
    const auto size = static_cast<DWORD>(buffer.size());
    OVERLAPPED start{};
    bool ok = ::ReadFile(h, buffer.data(), size, &got, &start) && got == size;
    start = OVERLAPPED{};
    ok = ok && ::WriteFile(h, buffer.data(), got, &put, &start) && put == got;
    return ::CloseHandle(h) && ok;
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 21;
    bool plain = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--plain") == 0)
            plain = true;
        else
            rounds = std::max(1, std::atoi(argv[i]));
    }
    cvt::platform::refuseMappingsForTests(plain);

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path()
        / ("corvbench." + std::to_string(::GetCurrentProcessId()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path data = dir / "objdat.dat";
    const std::vector<unsigned char> image = cvt::bench::largestFileImage();
    {
        HANDLE h = ::CreateFileW(data.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD put = 0;
        if (h == INVALID_HANDLE_VALUE
            || !::WriteFile(h, image.data(), static_cast<DWORD>(image.size()), &put, nullptr)
            || !::FlushFileBuffers(h) || !::CloseHandle(h)) {
            std::fprintf(stderr, "cannot write %s\n", data.string().c_str());
            return 1;
        }
    }
    const std::string path = data.string();
    std::vector<unsigned char> buffer(image.size());

    // The file holds `current` after each Save; an all-change Save flips it.
    bool current = false;
    const double never = std::numeric_limits<double>::infinity();
    double bestRaw = never, bestSave = never, bestUnchanged = never;
    uint64_t saveWrites = 0;
    bool failed = false;
    auto ranges = [&] { return current ? RangesA : RangesB; };
    std::array<std::function<void()>, 3> runs = {
        [&] {
            const double t = now();
            failed |= !rawReadWrite(data.wstring(), buffer);
            bestRaw = std::min(bestRaw, now() - t);
        },
        [&] {
            current = !current;
            const uint64_t writes = cvt::platform::dataFileWriteCalls();
            const double t = now();
            saveDataPart(path, ranges(), current ? 1 : 0);
            bestSave = std::min(bestSave, now() - t);
            saveWrites = cvt::platform::dataFileWriteCalls() - writes;
        },
        [&] {
            const double t = now();
            saveDataPart(path, ranges(), current ? 1 : 0);
            bestUnchanged = std::min(bestUnchanged, now() - t);
        },
    };
    // A first Save puts the file in a known state, unmeasured.
    saveDataPart(path, ranges(), current ? 1 : 0);
    std::mt19937 rng(20261216);
    std::array<size_t, 3> order = {0, 1, 2};
    try {
        for (int r = 0; r < rounds; ++r) {
            std::shuffle(order.begin(), order.end(), rng);
            for (size_t i : order)
                runs[i]();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Save failed: %s\n", e.what());
        failed = true;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (failed)
        return 1;

    std::printf("windows best of %d%s: raw read+write %.3f ms, save %.3f ms, unchanged save %.3f ms\n",
                rounds, plain ? " (mapping refused)" : "", bestRaw * 1e3, bestSave * 1e3,
                bestUnchanged * 1e3);
    std::printf("windows save/raw ratio: %.3f\n", bestSave / bestRaw);
    std::printf("windows unchanged save/raw ratio: %.3f\n", bestUnchanged / bestRaw);
    std::printf("windows save write calls: %llu\n", static_cast<unsigned long long>(saveWrites));
    return 0;
}

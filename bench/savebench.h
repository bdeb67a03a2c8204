#pragma once
// What both Save benchmarks (bench/save_bench.cpp, bench/win32/save_bench_win.cpp)
// measure on: the largest possible data file and the two sets of values a
// Save alternates between, so every field it addresses changes each time.

#include "objdata/objdat.h"
#include "platform/datafile.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace cvt::bench {

inline constexpr RangeValues RangesA{12000, 6100, 7200, 8300, 9400, 9000, 13500, 18600};
inline constexpr RangeValues RangesB{14000, 6200, 7300, 8400, 9500, 9100, 13600, 18700};

// The bytes of a data file of 65,535 records of random kinds, about 440 of
// them impact-flash records; the same bytes on every run and every system.
inline std::vector<unsigned char> largestFileImage()
{
    const uint32_t n = layout::MaxRecords;
    std::vector<unsigned char> b(static_cast<size_t>(layout::recordBase(n)));
    std::mt19937 rng(7);
    for (auto& c : b)
        c = static_cast<unsigned char>(rng());
    b[20] = n & 0xFF;
    b[21] = n >> 8;
    const int32_t codes[] = {3, 6, 7, 8, 9, 12, 13, 18, 4, 5, 10, 11, 14, 15, 16, 17};
    for (uint32_t i = 0; i < n; ++i) {
        auto base = static_cast<size_t>(layout::recordBase(i));
        int32_t code = codes[rng() % std::size(codes)];
        int32_t sub = static_cast<int32_t>(rng() % 12);
        if (i % 150 == 0) {  // about 440 impact-flash records
            code = 12;
            sub = 8;
        }
        if (code == 12 && sub == 8 && i % 150 != 0)
            sub = 9;
        std::memcpy(&b[base], &code, 4);
        std::memcpy(&b[base + 4], &sub, 4);
    }
    return b;
}

// The data file's part of a Save as the command does it, without the flush.
inline void saveDataPart(const std::string& path, const RangeValues& ranges, int32_t option)
{
    platform::DataFile file(path);
    const StorePlan plan = planSave(readRecordTable(file), ranges, option);
    file.store(plan.stores);
    file.close();
}

}  // namespace cvt::bench

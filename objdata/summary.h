#pragma once
// What an object data file holds now, in the terms of the main window: per
// category, the range Save writes (detail range 1) over that category's
// records, and which impact-flash preset the flash records hold. Reading
// only: nothing here ever opens the file for writing.

#include "objdata/categories.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace cvt {

// The presets in the order a summary names them: normal, reduced, other.
inline constexpr std::array<const FlashPreset*, 3> FlashPresets{&FlashNormal, &FlashReduced,
                                                                &FlashOther};

struct CategoryValues {
    uint32_t records = 0;  // records of the category whose range 1 is in the file
    // Over those records; 0 when there are none. Ties for the most common
    // value go to the larger one.
    int32_t smallest = 0, mostCommon = 0, largest = 0;
};

struct DataFileSummary {
    // In the order of Categories. The impact-flash records are left out of
    // Explosions: their range 1 is the preset's, never the field's.
    std::array<CategoryValues, CategoryCount> categories;
    uint32_t flashRecords = 0;  // impact-flash records (code 12, sub-code 8)
    // Index into FlashPresets when every impact-flash record holds that
    // preset's five ranges; nothing when there is no such record, when they
    // differ, or when one is cut short by the end of the file.
    std::optional<size_t> flashPreset;
};

// The summary of a file image (the file's bytes from its start). Records
// past the end of the bytes, and fields cut short, are left out. Never
// throws; an image too short to hold the record count gives an empty
// summary.
DataFileSummary summarizeDataFile(std::span<const unsigned char> fileBytes);

// Reads the data file at `path` for reading only (a read-only file will do)
// and summarises it. Throws UserError with the data file's texts: the file
// layer's for a file that cannot be opened or read, anything but a regular
// file included, and "Read beyond end of file" for one too short to hold the
// record count.
DataFileSummary readDataFileSummary(const std::string& path);

// What show tells of a data file, from one read: its summary, and why it
// does not look like a data file (as readUnlikeDataFile says), if it does
// not. Throws as readDataFileSummary does.
struct DataFileLook {
    DataFileSummary summary;
    std::optional<std::string> unlike;
};
DataFileLook readDataFileLook(const std::string& path);

// The same checks without the summary: reads no more than the header.
void checkDataFileReadable(const std::string& path);

}  // namespace cvt

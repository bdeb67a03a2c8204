#include "objdata/summary.h"

#include "common/errors.h"
#include "common/texts.h"
#include "objdata/objdat.h"
#include "platform/readonlyfile.h"

#include <algorithm>
#include <vector>

namespace cvt {

namespace {

int32_t fieldAt(std::span<const unsigned char> b, int64_t offset)
{
    return cvt::fieldAt(b.data() + offset);
}

bool holds(std::span<const unsigned char> b, int64_t offset, int64_t width)
{
    return offset >= 0 && offset + width <= static_cast<int64_t>(b.size());
}

CategoryValues describe(std::vector<int32_t>& values)
{
    CategoryValues out;
    if (values.empty())
        return out;
    std::sort(values.begin(), values.end());
    out.records = static_cast<uint32_t>(values.size());
    out.smallest = values.front();
    out.largest = values.back();
    size_t best = 0;
    for (size_t i = 0; i < values.size();) {
        size_t j = i;
        while (j < values.size() && values[j] == values[i])
            ++j;
        // Ascending order: ">=" lets a later (larger) value win a tie.
        if (j - i >= best) {
            best = j - i;
            out.mostCommon = values[i];
        }
        i = j;
    }
    return out;
}

}  // namespace

DataFileSummary summarizeDataFile(std::span<const unsigned char> fileBytes)
{
    DataFileSummary summary;
    const auto count = recordCount(fileBytes);
    if (!count)
        return summary;

    std::array<std::vector<int32_t>, CategoryCount> values;
    std::array<bool, FlashPresets.size()> presetHeld;
    presetHeld.fill(true);
    for (uint32_t i = 0; i < *count; ++i) {
        const int64_t base = layout::recordBase(i);
        if (!holds(fileBytes, base + layout::CodeOffset, 4))
            break;
        const int32_t code = fieldAt(fileBytes, base + layout::CodeOffset);
        const bool flash = code == FlashCategoryCode
                           && holds(fileBytes, base + layout::SubCodeOffset, 4)
                           && fieldAt(fileBytes, base + layout::SubCodeOffset) == FlashSubCode;
        if (flash) {
            ++summary.flashRecords;
            for (size_t p = 0; p < FlashPresets.size(); ++p) {
                for (size_t r = 0; r < FlashRangeCount && presetHeld[p]; ++r) {
                    const int64_t at = base + layout::Range1Offset + 4 * static_cast<int64_t>(r);
                    presetHeld[p] = holds(fileBytes, at, 4)
                                    && fieldAt(fileBytes, at) == FlashPresets[p]->ranges[r];
                }
            }
            continue;
        }
        const auto index = categoryIndex(code);
        if (index && holds(fileBytes, base + layout::Range1Offset, 4))
            values[*index].push_back(fieldAt(fileBytes, base + layout::Range1Offset));
    }

    for (size_t c = 0; c < CategoryCount; ++c)
        summary.categories[c] = describe(values[c]);
    if (summary.flashRecords > 0) {
        for (size_t p = 0; p < FlashPresets.size(); ++p) {
            if (presetHeld[p]) {
                summary.flashPreset = p;
                break;
            }
        }
    }
    return summary;
}

namespace {

// Up to `limit` bytes from the data file's start, holding the record count
// at least.
std::vector<unsigned char> readDataFileStart(const std::string& path, int64_t limit)
{
    if (path.empty())
        throw UserError(text::NoDataFile);
    std::vector<unsigned char> bytes = platform::readFileStart(path, static_cast<size_t>(limit));
    if (!recordCount(bytes))
        throwFileError(filecode::ReadBeyondEnd);
    return bytes;
}

}  // namespace

DataFileSummary readDataFileSummary(const std::string& path)
{
    return summarizeDataFile(readDataFileStart(path, layout::recordBase(layout::MaxRecords)));
}

void checkDataFileReadable(const std::string& path)
{
    (void)readDataFileStart(path, layout::HeaderSize);
}

}  // namespace cvt

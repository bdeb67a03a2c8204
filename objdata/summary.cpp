#include "objdata/summary.h"

#include "common/errors.h"
#include "common/errortexts.h"
#include "objdata/objdat.h"
#include "objdata/resemblance.h"
#include "platform/readonlyfile.h"

#include <algorithm>
#include <optional>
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

// Builds a summary from the file's bytes fed piece by piece, as they are
// read: a file is summarised as it streams past, never held whole.
class Summarizer {
public:
    Summarizer() { presetHeld_.fill(true); }

    // `bytes` are the file's from offset `at`: 0 first, then where the last
    // piece ended. Every piece but the last holds whole records.
    void feed(std::span<const unsigned char> b, int64_t at)
    {
        if (at == 0)
            count_ = recordCount(b);
        if (!count_)
            return;
        for (; next_ < *count_; ++next_) {
            const int64_t base = layout::recordBase(next_) - at;
            if (!holds(b, base + layout::CodeOffset, 4))
                break;  // in the next piece, or past the file's end
            const int32_t code = fieldAt(b, base + layout::CodeOffset);
            const bool flash = code == FlashCategoryCode
                               && holds(b, base + layout::SubCodeOffset, 4)
                               && fieldAt(b, base + layout::SubCodeOffset) == FlashSubCode;
            if (flash) {
                ++summary_.flashRecords;
                for (size_t p = 0; p < FlashPresets.size(); ++p) {
                    for (size_t r = 0; r < FlashRangeCount && presetHeld_[p]; ++r) {
                        const int64_t field =
                            base + layout::Range1Offset + 4 * static_cast<int64_t>(r);
                        presetHeld_[p] = holds(b, field, 4)
                                         && fieldAt(b, field) == FlashPresets[p]->ranges[r];
                    }
                }
                continue;
            }
            const auto index = categoryIndex(code);
            if (index && holds(b, base + layout::Range1Offset, 4))
                values_[*index].push_back(fieldAt(b, base + layout::Range1Offset));
        }
    }

    // False when the bytes fed did not reach the record count.
    bool sawCount() const { return count_.has_value(); }

    DataFileSummary finish()
    {
        for (size_t c = 0; c < CategoryCount; ++c)
            summary_.categories[c] = describe(values_[c]);
        if (summary_.flashRecords > 0) {
            for (size_t p = 0; p < FlashPresets.size(); ++p) {
                if (presetHeld_[p]) {
                    summary_.flashPreset = p;
                    break;
                }
            }
        }
        return summary_;
    }

private:
    std::optional<uint16_t> count_;
    uint32_t next_ = 0;  // the first record not yet summarised
    DataFileSummary summary_;
    std::array<std::vector<int32_t>, CategoryCount> values_;
    std::array<bool, FlashPresets.size()> presetHeld_;
};

// Whole records at a time, and few enough bytes to stay in the processor's
// cache between the read and the walk.
static_assert(layout::HeaderSize == layout::RecordSize);
constexpr size_t PieceSize = static_cast<size_t>(layout::RecordSize) * 2048;

// Reads up to `limit` bytes of the data file at `path` for reading only,
// handing each piece to `take(bytes, at)`; the file must hold its record
// count.
template <typename Take>
void readDataFile(const std::string& path, int64_t limit, Summarizer& summarizer, Take take)
{
    if (path.empty())
        throw UserError(text::NoDataFile);
    int64_t at = 0;
    platform::readFileInPieces(path, static_cast<size_t>(limit), PieceSize,
                               [&](std::span<const unsigned char> bytes) {
                                   summarizer.feed(bytes, at);
                                   take(bytes, at);
                                   at += static_cast<int64_t>(bytes.size());
                               });
    if (!summarizer.sawCount())
        throwFileError(filecode::ReadBeyondEnd);
}

}  // namespace

DataFileSummary summarizeDataFile(std::span<const unsigned char> fileBytes)
{
    Summarizer summarizer;
    summarizer.feed(fileBytes, 0);
    return summarizer.finish();
}

DataFileSummary readDataFileSummary(const std::string& path)
{
    Summarizer summarizer;
    readDataFile(path, layout::recordBase(layout::MaxRecords), summarizer,
                 [](std::span<const unsigned char>, int64_t) {});
    return summarizer.finish();
}

DataFileLook readDataFileLook(const std::string& path)
{
    Summarizer summarizer;
    ResemblanceCheck resemblance;
    // One byte past the largest file the count can describe tells a larger
    // file from it.
    uint64_t size = 0;
    readDataFile(path, layout::recordBase(layout::MaxRecords) + 1, summarizer,
                 [&](std::span<const unsigned char> bytes, int64_t at) {
                     resemblance.feed(bytes, static_cast<uint64_t>(at));
                     size = static_cast<uint64_t>(at) + bytes.size();
                 });
    return {summarizer.finish(), resemblance.result(size)};
}

void checkDataFileReadable(const std::string& path)
{
    if (path.empty())
        throw UserError(text::NoDataFile);
    if (!recordCount(platform::readFileStart(path, layout::HeaderSize)))
        throwFileError(filecode::ReadBeyondEnd);
}

}  // namespace cvt

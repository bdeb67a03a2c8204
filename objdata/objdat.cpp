#include "objdata/objdat.h"

#include "objdata/writtenfields.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace cvt {

static_assert(CategoryCount == 8, "planSave picks a range with index & 7");

namespace {

// The walk's view of the file: a field is there only when it lies wholly
// inside the file.
class Bytes {
public:
    explicit Bytes(std::span<const unsigned char> b) : b_(b) {}

    bool holds(int64_t offset, int64_t width) const
    {
        return offset >= 0 && offset + width <= static_cast<int64_t>(b_.size());
    }
    int32_t field(int64_t offset) const { return fieldAt(b_.data() + offset); }
    std::optional<uint16_t> count() const { return recordCount(b_); }

private:
    std::span<const unsigned char> b_;
};

// The preset's ranges into the impact-flash record at `base`, those that
// change. Stops, marking the plan incomplete, at a range past the end.
bool planPresetInto(const Bytes& b, int64_t base, const FlashPreset& preset, StorePlan& plan)
{
    for (size_t r = 0; r < FlashRangeCount; ++r) {
        const int64_t at = base + layout::Range1Offset + 4 * static_cast<int64_t>(r);
        if (!b.holds(at, 4)) {
            plan.complete = false;
            return false;
        }
        if (b.field(at) != preset.ranges[r])
            plan.stores.push_back({at, preset.ranges[r]});
    }
    return true;
}

// The option command's walk: code and sub-code of every record, then the
// preset into each impact-flash record.
void planPreset(const Bytes& b, uint16_t count, int32_t optionValue, StorePlan& plan)
{
    const FlashPreset& preset = flashPresetFor(optionValue);
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t base = layout::recordBase(i);
        if (!b.holds(base + layout::CodeOffset, 4) || !b.holds(base + layout::SubCodeOffset, 4)) {
            plan.complete = false;
            return;
        }
        if (!isFlashRecord(b.field(base + layout::CodeOffset), b.field(base + layout::SubCodeOffset)))
            continue;
        plan.flashRecordSeen = true;
        if (!planPresetInto(b, base, preset, plan))
            return;
    }
}

}  // namespace

std::optional<uint16_t> recordCount(std::span<const unsigned char> file)
{
    if (file.size() < static_cast<size_t>(layout::CountOffset) + 2)
        return std::nullopt;
    return static_cast<uint16_t>(file[layout::CountOffset] | file[layout::CountOffset + 1] << 8);
}

std::span<const unsigned char> readRecordTable(platform::DataFile& file)
{
    const auto header = file.read(0, static_cast<size_t>(layout::HeaderSize));
    const auto count = recordCount(header);
    if (!count)
        return header;
    return file.read(0, static_cast<size_t>(layout::recordBase(*count)));
}

StorePlan planFlashOption(std::span<const unsigned char> file, int32_t optionValue)
{
    StorePlan plan;
    const Bytes b(file);
    const auto count = b.count();
    if (!count) {
        plan.complete = false;
        return plan;
    }
    planPreset(b, *count, optionValue, plan);
    return plan;
}

namespace {

// Save's pass over the records that lie wholly inside the file, which in
// any file the game wrote are all of them: no field can be missing, so the
// loop needs no bounds checks.
void planRangesWhole(const unsigned char* file, uint16_t count, const RangeValues& ranges,
                     StorePlan& plan, std::vector<int64_t>& flashBases)
{
    // Whether a record is of a category follows no pattern: the store is
    // written in any case and kept or not by the count, which costs less
    // than a mispredicted branch per record. Impact-flash records are noted
    // the same way, so the loop calls nothing and keeps its state in
    // registers.
    plan.stores.resize(count);
    platform::FieldStore* const out = plan.stores.data();
    const std::unique_ptr<uint16_t[]> flashes(new uint16_t[count]);
    const RangeValues r = ranges;
    size_t kept = 0;
    size_t flashCount = 0;
    const unsigned char* record = file + layout::recordBase(0);
    int64_t at = layout::recordBase(0) + layout::Range1Offset;
    for (uint32_t i = 0; i < count; ++i, record += layout::RecordSize, at += layout::RecordSize) {
        const int32_t code = fieldAt(record + layout::CodeOffset);
        const int index = categoryIndexOrNone(code);
        const bool flash = isFlashRecord(code, fieldAt(record + layout::SubCodeOffset));
        flashes[flashCount] = static_cast<uint16_t>(i);
        flashCount += flash;
        const int32_t value = r[static_cast<size_t>(index) & 7];
        out[kept] = {at, value};
        // A flash record's range 1 is the preset's, planned after the walk.
        kept += static_cast<size_t>((writtenFieldCount(index, flash) == 1)
                                    & (fieldAt(record + layout::Range1Offset) != value));
    }
    plan.stores.resize(kept);
    flashBases.reserve(flashCount);
    for (size_t f = 0; f < flashCount; ++f)
        flashBases.push_back(layout::recordBase(flashes[f]));
}

}  // namespace

StorePlan planSave(std::span<const unsigned char> file, const RangeValues& ranges,
                   int32_t optionValue)
{
    StorePlan plan;
    const Bytes b(file);
    const auto count = b.count();
    if (!count) {
        plan.complete = false;
        return plan;
    }

    // One walk does the work of both of the command's walks: the range walk,
    // and what the option walk needs from each record. An impact-flash
    // record's range 1 is left out where the preset's range 1 follows it in
    // the same place: storing the explosions range there would only be
    // overwritten, and a Save that changes nothing must not touch the file.
    // The walk runs bounds-free over the records wholly inside the file; at
    // most one record after them is there in part, and is walked with checks.
    const auto size = static_cast<int64_t>(file.size());
    const auto whole = static_cast<uint32_t>(
        size < layout::HeaderSize
            ? 0 : std::min<int64_t>(*count, (size - layout::HeaderSize) / layout::RecordSize));
    std::vector<int64_t> flashBases;
    planRangesWhole(file.data(), static_cast<uint16_t>(whole), ranges, plan, flashBases);

    uint32_t presetStop = *count;  // first record whose sub-code lies past the end
    bool rangeWalkFails = false;
    if (whole < *count) {
        const int64_t base = layout::recordBase(whole);
        const int index = b.holds(base + layout::CodeOffset, 4)
                              ? categoryIndexOrNone(b.field(base + layout::CodeOffset)) : -1;
        const bool rangeThere = b.holds(base + layout::Range1Offset, 4);
        // The range walk fails at a code past the end, at a range it must
        // write past the end, and at the code of the next record, if counted.
        rangeWalkFails = !b.holds(base + layout::CodeOffset, 4) || (index >= 0 && !rangeThere)
                         || whole + 1 < *count;
        if (b.holds(base + layout::CodeOffset, 4) && (index < 0 || rangeThere)) {
            bool flash = false;
            if (!b.holds(base + layout::SubCodeOffset, 4))
                presetStop = whole;
            else if (isFlashRecord(b.field(base + layout::CodeOffset),
                                   b.field(base + layout::SubCodeOffset))) {
                flash = true;
                flashBases.push_back(base);
            }
            const int64_t at = base + layout::Range1Offset;
            if (writtenFieldCount(index, flash) == 1 && b.field(at) != ranges[static_cast<size_t>(index)])
                plan.stores.push_back({at, ranges[static_cast<size_t>(index)]});
        }
    }
    if (rangeWalkFails) {
        // The command fails in its range walk, before the option walk
        // starts: every range before the failure is stored, impact-flash
        // records' included, in the walk's order.
        const int32_t value = ranges[static_cast<size_t>(*categoryIndex(FlashCategoryCode))];
        const size_t rangeStores = plan.stores.size();
        for (int64_t base : flashBases) {
            if (b.field(base + layout::Range1Offset) != value)
                plan.stores.push_back({base + layout::Range1Offset, value});
        }
        std::inplace_merge(plan.stores.begin(), plan.stores.begin() + static_cast<ptrdiff_t>(rangeStores),
                           plan.stores.end(), [](const platform::FieldStore& x, const platform::FieldStore& y) {
                               return x.offset < y.offset;
                           });
        plan.complete = false;
        return plan;
    }

    // The preset goes on top of the ranges.
    const FlashPreset& preset = flashPresetFor(optionValue);
    plan.flashRecordSeen = !flashBases.empty();
    for (int64_t base : flashBases) {
        if (!planPresetInto(b, base, preset, plan))
            return plan;
    }
    plan.complete = presetStop == *count;
    return plan;
}

}  // namespace cvt

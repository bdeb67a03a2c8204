#include "objdata/objdat.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace cvt {

static_assert(CategoryCount == 8, "planSave picks a range with index & 7");

namespace {

// The 4-byte little-endian field at p.
int32_t fieldAt(const unsigned char* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                                | uint32_t(p[3]) << 24);
}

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
        if (b.field(base + layout::CodeOffset) != FlashCategoryCode
            || b.field(base + layout::SubCodeOffset) != FlashSubCode)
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

// Save's range walk alone: each category's range to range 1 of its records.
// Returns false where it meets a field past the end.
bool planRanges(const Bytes& b, uint16_t count, const RangeValues& ranges, StorePlan& plan)
{
    for (uint32_t i = 0; i < count; ++i) {
        const int64_t base = layout::recordBase(i);
        if (!b.holds(base + layout::CodeOffset, 4))
            return false;
        if (const auto index = categoryIndex(b.field(base + layout::CodeOffset))) {
            if (!b.holds(base + layout::Range1Offset, 4))
                return false;
            if (b.field(base + layout::Range1Offset) != ranges[*index])
                plan.stores.push_back({base + layout::Range1Offset, ranges[*index]});
        }
    }
    return true;
}

// Save's pass when every record lies wholly inside the file, as in any file
// the game wrote: no field can be missing, so the loop needs no bounds
// checks. The same walk as the general pass below, without its checks.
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
        const bool flash = (code == FlashCategoryCode)
                           & (fieldAt(record + layout::SubCodeOffset) == FlashSubCode);
        flashes[flashCount] = static_cast<uint16_t>(i);
        flashCount += flash;
        const int32_t value = r[static_cast<size_t>(index) & 7];
        out[kept] = {at, value};
        kept += static_cast<size_t>((index >= 0) & !flash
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

    // One pass does the work of both walks: the range walk, and what the
    // option walk needs from each record. An impact-flash record's range 1
    // is left out where the preset's range 1 follows it in the same place:
    // storing the explosions range there would only be overwritten, and a
    // Save that changes nothing must not touch the file.
    std::vector<int64_t> flashBases;
    uint32_t presetStop = *count;  // first record whose sub-code lies past the end
    if (b.holds(0, layout::recordBase(*count))) {
        planRangesWhole(file.data(), *count, ranges, plan, flashBases);
    } else {
        // Where the range walk fails, before the option walk starts, it
        // leaves every range before it, impact-flash records' included.
        auto rangeWalkFails = [&] {
            plan.stores.clear();
            planRanges(b, *count, ranges, plan);
            plan.complete = false;
            return std::move(plan);
        };
        plan.stores.resize(*count);
        size_t kept = 0;
        for (uint32_t i = 0; i < *count; ++i) {
            const int64_t base = layout::recordBase(i);
            if (!b.holds(base + layout::CodeOffset, 4))
                return rangeWalkFails();
            const int32_t code = b.field(base + layout::CodeOffset);
            const int index = categoryIndexOrNone(code);
            if (!b.holds(base + layout::Range1Offset, 4) && index >= 0)
                return rangeWalkFails();
            bool flash = false;
            if (presetStop == *count) {
                if (!b.holds(base + layout::SubCodeOffset, 4))
                    presetStop = i;
                else if (code == FlashCategoryCode
                         && b.field(base + layout::SubCodeOffset) == FlashSubCode) {
                    flash = true;
                    flashBases.push_back(base);
                }
            }
            const int32_t value = ranges[static_cast<size_t>(index) & 7];
            const int32_t now = b.holds(base + layout::Range1Offset, 4)
                                    ? b.field(base + layout::Range1Offset) : ~value;
            plan.stores[kept] = {base + layout::Range1Offset, value};
            kept += static_cast<size_t>((index >= 0) & !flash & (now != value));
        }
        plan.stores.resize(kept);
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

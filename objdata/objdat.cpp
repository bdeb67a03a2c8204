#include "objdata/objdat.h"

#include <algorithm>
#include <optional>

namespace cvt {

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
    int32_t field(int64_t offset) const
    {
        const unsigned char* p = b_.data() + offset;
        return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                                    | uint32_t(p[3]) << 24);
    }
    // The record count, or nothing when the header is cut short before it ends.
    std::optional<uint16_t> count() const
    {
        if (!holds(layout::CountOffset, 2))
            return std::nullopt;
        return static_cast<uint16_t>(b_[layout::CountOffset] | b_[layout::CountOffset + 1] << 8);
    }

private:
    std::span<const unsigned char> b_;
};

// The option command's walk: code and sub-code of every record, then the
// preset into each impact-flash record. Notes the base of each record whose
// first preset field was planned.
void planPreset(const Bytes& b, uint16_t count, int32_t optionValue, StorePlan& plan,
                std::vector<int64_t>* presetBases)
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
        for (size_t r = 0; r < FlashRangeCount; ++r) {
            const int64_t at = base + layout::Range1Offset + 4 * static_cast<int64_t>(r);
            if (!b.holds(at, 4)) {
                plan.complete = false;
                return;
            }
            plan.stores.push_back({at, preset.ranges[r]});
            if (r == 0 && presetBases)
                presetBases->push_back(base);
        }
    }
}

}  // namespace

StorePlan planFlashOption(std::span<const unsigned char> file, int32_t optionValue)
{
    StorePlan plan;
    const Bytes b(file);
    const auto count = b.count();
    if (!count) {
        plan.complete = false;
        return plan;
    }
    planPreset(b, *count, optionValue, plan, nullptr);
    return plan;
}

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
    plan.stores.reserve(*count + 16);
    // Range 1 of each explosion record: an impact-flash record among them gets
    // its preset's range 1 in the same place moments later.
    std::vector<size_t> explosionStores;
    for (uint32_t i = 0; i < *count; ++i) {
        const int64_t base = layout::recordBase(i);
        if (!b.holds(base + layout::CodeOffset, 4)) {
            plan.complete = false;
            return plan;
        }
        const int32_t code = b.field(base + layout::CodeOffset);
        const auto index = categoryIndex(code);
        if (!index)
            continue;
        const int64_t at = base + layout::Range1Offset;
        if (!b.holds(at, 4)) {
            plan.complete = false;
            return plan;
        }
        if (code == FlashCategoryCode)
            explosionStores.push_back(plan.stores.size());
        plan.stores.push_back({at, ranges[*index]});
    }

    // The preset goes on top of the ranges.
    std::vector<int64_t> presetBases;
    planPreset(b, *count, optionValue, plan, &presetBases);

    // Where the preset's range 1 follows, the explosions range before it
    // would only be stored to be overwritten: leaving it out keeps a Save
    // that changes nothing from touching the file. Both are in ascending
    // order.
    auto preset = presetBases.begin();
    std::vector<bool> drop;
    for (size_t s : explosionStores) {
        const int64_t base = plan.stores[s].offset - layout::Range1Offset;
        preset = std::lower_bound(preset, presetBases.end(), base);
        if (preset != presetBases.end() && *preset == base) {
            if (drop.empty())
                drop.resize(plan.stores.size());
            drop[s] = true;
        }
    }
    if (!drop.empty()) {
        size_t out = 0;
        for (size_t s = 0; s < plan.stores.size(); ++s)
            if (!drop[s])
                plan.stores[out++] = plan.stores[s];
        plan.stores.resize(out);
    }
    return plan;
}

}  // namespace cvt

/*
 * Works out from a file image's own records which bytes this program writes: ownerOf goes from one
 * offset to its record, writtenBytes walks the records and marks their fields.
 */
#include "objdata/writtenfields.h"

#include "objdata/objdat.h"

#include <algorithm>

namespace cvt {

FieldOwner ownerOf(std::span<const unsigned char> bytes, int64_t offset)
{
    const auto size = static_cast<int64_t>(bytes.size());
    if (offset < layout::HeaderSize)
        return {};
    // The integer division drops the position inside the record, so every offset in a record gives
    // the same answer, whether or not a written field lies there.
    const int64_t base =
        layout::HeaderSize + (offset - layout::HeaderSize) / layout::RecordSize * layout::RecordSize;
    if (base + layout::CodeOffset + 4 > size)
        return {};
    const int32_t code = fieldAt(bytes.data() + base + layout::CodeOffset);
    // A record cut short before its sub-code is judged by its code alone.
    if (base + layout::SubCodeOffset + 4 <= size
        && isFlashRecord(code, fieldAt(bytes.data() + base + layout::SubCodeOffset)))
        return {true, -1};
    return {false, categoryIndexOrNone(code)};
}

std::vector<bool> writtenBytes(std::span<const unsigned char> bytes)
{
    std::vector<bool> written(bytes.size(), false);
    const auto size = static_cast<int64_t>(bytes.size());
    const auto count = recordCount(bytes);
    if (!count)
        return written;
    for (uint32_t i = 0; i < *count; ++i) {
        const int64_t base = layout::recordBase(i);
        if (base + layout::SubCodeOffset + 4 > size)
            break;
        const int32_t code = fieldAt(bytes.data() + base + layout::CodeOffset);
        const bool flash = isFlashRecord(code, fieldAt(bytes.data() + base + layout::SubCodeOffset));
        const int64_t from = base + layout::Range1Offset;
        // Five flash ranges mark 20 bytes, one category range 4, no field none; a field cut short
        // is marked up to the end.
        const int64_t to = std::min(size, from + 4 * writtenFieldCount(categoryIndexOrNone(code), flash));
        for (int64_t at = from; at < to; ++at)
            written[static_cast<size_t>(at)] = true;
    }
    return written;
}

}  // namespace cvt

#pragma once
// Which fields of the data file this program writes, said once: range 1 of
// every record of the eight categories, and ranges 1 to 5 of every
// impact-flash record (code 12, sub-code 8; its range 1 ends with the
// preset's). Save plans its stores by it, Restore judges by it whether a
// copy is the same file before those stores, and a store is told to the
// player by the field it falls in. Every other byte is the game's.

#include "objdata/categories.h"

#include <cstdint>
#include <span>
#include <vector>

namespace cvt {

// Both tests always made: Save's walk runs it on every record, where a
// branch on the code would be mispredicted.
inline bool isFlashRecord(int32_t code, int32_t subCode)
{
    return (code == FlashCategoryCode) & (subCode == FlashSubCode);
}

// How many 4-byte fields from range 1 on this program writes in a record.
// (Each one is a range: the offsets are in objdata/objdat.h.)
// `categoryIndex` as categoryIndexOrNone gives it. Free of branches too.
inline int64_t writtenFieldCount(int categoryIndex, bool flashRecord)
{
    return flashRecord ? static_cast<int64_t>(FlashRangeCount)
                       : static_cast<int64_t>(categoryIndex >= 0);
}

// Whose field a store at `offset` of the file image writes: an impact-flash
// record's, one of the eight categories' (its index), or neither.
struct FieldOwner {
    bool flash = false;
    int category = -1;
};
FieldOwner ownerOf(std::span<const unsigned char> bytes, int64_t offset);

// For each byte of `bytes`, whether it lies in a field this program writes,
// as the records of `bytes` themselves place them.
std::vector<bool> writtenBytes(std::span<const unsigned char> bytes);

}  // namespace cvt

#pragma once
// The object data file: a 100-byte header with the record count at offset
// 20, then 100-byte records. Only the detail-range fields are ever written,
// and only when their value changes; every other byte stays as it is and the
// file never changes size.
//
// The commands walk the records as one that reads and writes a field at a
// time would, but from the file's bytes in one piece: the walk yields the
// ordered list of field stores, and where that walk would fail, for the file
// layer to carry out.

#include "objdata/categories.h"
#include "platform/datafile.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <utility>
#include <span>
#include <vector>

namespace cvt {

namespace layout {
inline constexpr int64_t CountOffset = 20;
inline constexpr int64_t HeaderSize = 100;
inline constexpr int64_t RecordSize = 100;
inline constexpr int64_t CodeOffset = 0;
inline constexpr int64_t SubCodeOffset = 4;
inline constexpr int64_t Range1Offset = 40;  // ranges 1 to 5 at +40 to +56
inline constexpr uint32_t MaxRecords = 65535;

constexpr int64_t recordBase(uint32_t index)
{
    return HeaderSize + RecordSize * static_cast<int64_t>(index);
}
}  // namespace layout

// The 4-byte little-endian field at p.
inline int32_t fieldAt(const unsigned char* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16
                                | uint32_t(p[3]) << 24);
}

// Leaves the elements a resize() adds uninitialised: the planner sizes its
// list for every record and fills only the slots it keeps, and clearing a
// megabyte first would cost as much as the walk itself.
//
// It also keeps the last large block it was given back for the next list:
// on Windows a block that large comes fresh from the system each time and
// each of its pages faults when first written, which for one Save's list
// costs more than the whole walk (under Wine, more than reading and writing
// the whole file).
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void*>(p)) U;
        else
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    T* allocate(size_t n)
    {
        if (n >= KeptFrom) {
            const std::lock_guard<std::mutex> hold(kept().lock);
            Block& spare = kept().spare;
            if (spare.at && spare.size >= n && !kept().lent.at) {
                kept().lent = spare;
                spare = {};
                return kept().lent.at;
            }
        }
        return std::allocator<T>::allocate(n);
    }
    void deallocate(T* p, size_t n)
    {
        if (n >= KeptFrom) {
            const std::lock_guard<std::mutex> hold(kept().lock);
            Block given{p, n};
            if (kept().lent.at == p) {
                given = kept().lent;  // its real size
                kept().lent = {};
            }
            Block& spare = kept().spare;
            if (given.size > spare.size)
                std::swap(given, spare);
            if (given.at)
                std::allocator<T>::deallocate(given.at, given.size);
            return;
        }
        std::allocator<T>::deallocate(p, n);
    }

private:
    static constexpr size_t KeptFrom = (256 * 1024) / sizeof(T);
    struct Block {
        T* at = nullptr;
        size_t size = 0;
    };
    struct Kept {
        std::mutex lock;
        Block spare;  // given back, ready for the next list
        Block lent;   // the spare, in use by a list now
    };
    static Kept& kept()
    {
        static Kept k;
        return k;
    }
};

// What a command does to the data file.
struct StorePlan {
    // In the order the walk makes them; only those that change the bytes
    // the plan was made from.
    std::vector<platform::FieldStore, UninitialisedAllocator<platform::FieldStore>> stores;
    // False when the walk meets a field it must read or write that does not
    // lie wholly inside the file: it fails there with "Read beyond end of
    // file", after the stores before it.
    bool complete = true;
    // The walk met an impact-flash record, so the command records its preset.
    bool flashRecordSeen = false;
};

// The record count in the header, or nothing when the bytes end before it.
std::optional<uint16_t> recordCount(std::span<const unsigned char> file);

// What the planners need of an open file: its bytes from the start up to
// the end of the records the header counts (fewer where the file ends
// first), or what there is of the header when it ends before the count.
// Valid until the file's next read or store.
std::span<const unsigned char> readRecordTable(platform::DataFile& file);

// `file` holds the file's bytes from its start (all of them, or at least
// the header and `recordBase(count)` bytes when there are that many).
StorePlan planFlashOption(std::span<const unsigned char> file, int32_t optionValue);
StorePlan planSave(std::span<const unsigned char> file, const RangeValues& ranges,
                   int32_t optionValue);

}  // namespace cvt

#pragma once
// The object data file: a 100-byte header with the record count at offset
// 20, then 100-byte records. Only the detail-range fields are ever written,
// and only when their value changes; every other byte stays as it is and the
// file never changes size.

#include "objdata/mapguard.h"
#include "platform/fileio.h"

#include <cstdint>
#include <functional>
#include <string>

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

// Called before each field is stored, with the field's offset. Tests use it
// to make a write fail the way a full disk would; normally unset.
using FieldWriteHook = std::function<void(int64_t offset)>;
void setFieldWriteHook(FieldWriteHook hook);

class ObjectDataFile {
public:
    // How much of the file the caller expects to write: a few records (the
    // impact-flash preset) or nearly all of them (Save).
    enum class WriteVolume { Sparse, Dense };

    // Opens an existing file for shared reading and writing. Throws
    // UserError for an empty path and FileError for every file failure.
    explicit ObjectDataFile(const std::string& path, WriteVolume volume = WriteVolume::Sparse);
    ~ObjectDataFile();
    ObjectDataFile(const ObjectDataFile&) = delete;
    ObjectDataFile& operator=(const ObjectDataFile&) = delete;

    // The record count; "Read beyond end of file" when the header is short.
    uint16_t recordCount() const;

    // How many of the first `count` records lie wholly inside the file.
    uint32_t completeRecords(uint16_t count) const;

    int32_t readField(int64_t offset) const
    {
        if (offset < 0 || static_cast<size_t>(offset) + 4 > size_)
            failShortRead();
        const unsigned char* b = map_ + offset;
        const auto v = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8
                                            | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
        if (guard_.faulted())
            failFaulted(offset, 4, false);
        return v;
    }

    // Stores a field that lies inside the file; a value already there is left alone.
    void writeField(int64_t offset, int32_t value)
    {
        if (offset < 0 || static_cast<size_t>(offset) + 4 > size_)
            failShortRead();  // never lengthen the file
        const auto v = static_cast<uint32_t>(value);
        const unsigned char bytes[4] = {
            static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        unsigned char* b = map_ + offset;
        const bool same =
            b[0] == bytes[0] && b[1] == bytes[1] && b[2] == bytes[2] && b[3] == bytes[3];
        if (guard_.faulted())
            failFaulted(offset, 4, true);
        if (same)
            return;
        if (writeHookSet_)
            runWriteHook(offset);
        b[0] = bytes[0];
        b[1] = bytes[1];
        b[2] = bytes[2];
        b[3] = bytes[3];
        if (guard_.faulted())
            failFaulted(offset, 4, true);
    }

    // Calls fn(base) for each record wholly inside the file, in ascending
    // order. Returns false when the count reaches past the last whole record:
    // the caller then finishes what a walk would have done before reaching
    // that record and fails with failShortRead(), so nothing is ever written
    // to a record cut short.
    template <typename Fn>
    bool forEachWholeRecord(Fn&& fn)
    {
        const uint16_t count = recordCount();
        const uint32_t whole = completeRecords(count);
        for (uint32_t i = 0; i < whole; ++i)
            fn(layout::recordBase(i));
        return whole == count;
    }

    // "Read beyond end of file".
    [[noreturn]] static void failShortRead();

private:
    // After an access that faulted (see MapGuard): the file was cut short
    // under us, or a write found no room on the disk, or a read failed.
    [[noreturn]] void failFaulted(int64_t offset, int64_t width, bool writing) const;
    static void runWriteHook(int64_t offset);

    bool writeHookSet_ = false;
    platform::FileHandle file_;
    unsigned char* map_ = nullptr;
    size_t size_ = 0;  // bytes mapped: the file, up to the largest possible record table
    MapGuard guard_;
};

}  // namespace cvt

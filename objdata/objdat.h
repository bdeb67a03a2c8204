#pragma once
// The object data file: a 100-byte header with the record count at offset
// 20, then 100-byte records. Only the detail-range fields are ever written,
// and only when their value changes; every other byte stays as it is and the
// file never changes size.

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
    // Opens an existing file for shared reading and writing. Throws
    // UserError for an empty path and FileError for every file failure.
    explicit ObjectDataFile(const std::string& path);
    ~ObjectDataFile();
    ObjectDataFile(const ObjectDataFile&) = delete;
    ObjectDataFile& operator=(const ObjectDataFile&) = delete;

    // The record count; "Read beyond end of file" when the header is short.
    uint16_t recordCount() const;

    // How many of the first `count` records lie wholly inside the file.
    uint32_t completeRecords(uint16_t count) const;

    int32_t readField(int64_t offset) const;
    // Stores a field that lies inside the file; a value already there is left alone.
    void writeField(int64_t offset, int32_t value);

    // Calls fn(base) for each record in ascending order, then fails with
    // "Read beyond end of file" if the count reaches past the last whole
    // record, so nothing is ever written to a record cut short.
    template <typename Fn>
    void forEachRecord(Fn&& fn)
    {
        const uint16_t count = recordCount();
        const uint32_t whole = completeRecords(count);
        for (uint32_t i = 0; i < whole; ++i)
            fn(layout::recordBase(i));
        if (whole < count)
            failShortRead();
    }

private:
    [[noreturn]] static void failShortRead();

    platform::FileHandle file_;
    unsigned char* map_ = nullptr;
    size_t size_ = 0;  // bytes mapped: the file, up to the largest possible record table
};

}  // namespace cvt

#pragma once
// One open of the object data file, the same on every system. Each system
// has its own implementation (platform/posix/, platform/win/); nothing here
// depends on either.
//
// The commands plan their field stores from what read() returns, hand the
// whole ordered list to store(), then call flush() and close(). Every
// failure is a FileError with the program's own text; fields stored before
// a failure stay stored, as with a walk that writes one field at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace cvt::platform {

// One 4-byte little-endian field to store at an absolute offset.
struct FieldStore {
    int64_t offset;
    int32_t value;
};

// Called before each store that changes the file, with the field's offset.
// Tests use it to fail a store (by throwing) or to change the file through
// another descriptor at that moment; normally unset.
using FieldStoreHook = std::function<void(int64_t offset)>;
void setFieldStoreHook(FieldStoreHook hook);

class DataFile {
public:
    // Opens an existing file for reading and writing, shared with other
    // processes: never creates, never truncates. The path's type is known
    // before anything is opened for writing: anything but a regular file, and
    // a file without any write permission bit (for every user, root
    // included), fail with "File access denied". Throws FileError.
    explicit DataFile(const std::string& path);
    // Closes the file if close() was not called, without reporting.
    ~DataFile();
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // Up to `length` bytes at `offset` as the file holds them; fewer at the
    // end of the file, none past it. The bytes stay valid until the next
    // read() or store(), or the end of the open.
    std::span<const unsigned char> read(int64_t offset, size_t length);

    // True while every byte read() has handed out still was the file's when
    // it was used: no page of the mapping has been lost since one was handed
    // out (the file cut short under us, a page the disk could not give: the
    // bytes read as zeros then; on Windows reads hand out copies, which
    // hold), and the file still has its size at open.
    // Asked after copying bytes out of what read() returned, it tells
    // whether the copy is the file's. Never throws.
    bool readsHold() noexcept;

    // Stores each field in order. A field whose bytes already hold the value
    // is left alone; the hook runs before each other one. List only fields
    // meant to change: the pages of the listed fields may be made ready for
    // writing in one go beforehand, which marks them dirty.
    //
    // The plan was made from what read() returned, so the file must still be
    // the size it had when opened: a file cut short or lengthened since, and a
    // field that does not lie wholly inside the file, fail with "Read beyond
    // end of file" before anything is written there; no store ever
    // lengthens the file. Where the system has byte-range locks that a
    // store through a mapping would pass over (Windows), a lock held by
    // another program anywhere in the span of the fields fails as the file
    // in use (filecode::InUse) before the first store, and other programs
    // are kept from writing that span, not from reading it, until the open
    // ends. Stops at the first failure: no
    // space gives "Disk full", any other system failure "I/O error %d".
    void store(std::span<const FieldStore> fields);

    // Makes every store durable, then checks that the file still reaches the
    // last byte stored and, after any store, is still the size the plan was
    // made from ("Read beyond end of file" when another process changed it).
    // No space gives "Disk full", any other failure "I/O error %d".
    void flush();

    // Closes the file and reports a failure of the close itself, as flush().
    void close();

private:
    struct Impl;  // the system's own state of the open
    std::unique_ptr<Impl> impl_;
};

}  // namespace cvt::platform

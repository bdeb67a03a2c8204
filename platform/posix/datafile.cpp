// The data file on POSIX systems, in the same shape as the Windows one:
// reads and stores go through a shared mapping of the file, so a Save's
// stores cost about as much as writing the file once, where a system call
// per field would cost tens of times more. Stores land in the same pages
// other processes read and write, so their bytes beside ours survive. Where
// a file system refuses a shared writable mapping, plain positioned reads
// and writes take over, a 64 KiB window at a time.

#include "platform/datafile.h"

#include "common/errors.h"
#include "platform/fieldstores.h"
#include "platform/posix/posixfile.h"
#include "platform/posix/mapguard.h"
#include "platform/posix/regularfile.h"
#include "platform/plainaccess.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace cvt::platform {

namespace {

FieldStoreHook& storeHook()
{
    static FieldStoreHook hook;
    return hook;
}

std::atomic<bool> mappingsRefused{false};
std::atomic<bool> populateUnsupported{false};
std::atomic<uint64_t> writeCalls{0};

const size_t PageSize = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
// Page sizes are powers of two; a shift costs far less than the division a
// run-time page size would otherwise need per field.
const int PageShift = __builtin_ctzl(PageSize);

using stores::failShortRead;

int64_t currentSize(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throwIoError(errno);
    return static_cast<int64_t>(st.st_size);
}

}  // namespace

void setFieldStoreHook(FieldStoreHook hook)
{
    storeHook() = std::move(hook);
}

void refuseMappingsForTests(bool refuse)
{
    mappingsRefused = refuse;
}

uint64_t dataFileWriteCalls()
{
    return writeCalls.load(std::memory_order_relaxed);
}

struct DataFile::Impl {
    FileHandle file;
    unsigned char* map = nullptr;
    size_t mapSize = 0;
    MapGuard guard;
    stores::KeptBuffer buffer;          // plain reads land here
    std::vector<unsigned char> window;  // the plain stores' window, kept between calls
    // The file's size when opened, which every read since was made from
    // (or a cut-short part of): a store finding another fails.
    int64_t planSize = 0;
    // A page was lost after read() had handed it out (see readsHold()).
    bool lostAfterRead = false;
    int64_t storedEnd = 0;              // one past the last byte stored

    ~Impl() { unmap(); }

    void unmap() noexcept
    {
        guard.release();
        if (map)
            ::munmap(map, mapSize);
        map = nullptr;
    }

    // After an access to the mapping faulted: the file was cut short under
    // us, or a store into a hole found no room on the disk, or a read failed.
    [[noreturn]] void failFaulted(int64_t offset, bool storing) const
    {
        if (offset + 4 > currentSize(file.get()))
            failShortRead();
        if (storing)
            throwFileError(filecode::DiskFull);
        throwIoError(EIO);
    }

    // The same, recording first how far the stores before it reached.
    [[noreturn]] void failStoring(int64_t reached, int64_t offset, bool storing)
    {
        storedEnd = reached;
        failFaulted(offset, storing);
    }

    std::span<const unsigned char> readMapped(int64_t offset, size_t length);
    std::span<const unsigned char> readPlain(int64_t offset, size_t length);
    size_t prefaultPagesOf(std::span<const FieldStore> fields) const;
    void storeMapped(std::span<const FieldStore> fields);
    void storePlain(std::span<const FieldStore> fields);

    // What the shared plain store loop needs (platform/fieldstores.h).
    int64_t size() const { return currentSize(file.get()); }
    std::span<const unsigned char> readAt(int64_t offset, size_t length)
    {
        return readPlain(offset, length);
    }
    void writeAll(int64_t offset, const unsigned char* bytes, size_t length)
    {
        size_t done = 0;
        while (done < length) {
            writeCalls.fetch_add(1, std::memory_order_relaxed);
            const ssize_t n = ::pwrite(file.get(), bytes + done, length - done,
                                       static_cast<off_t>(offset + static_cast<int64_t>(done)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throwTransferError(errno);
            if (n == 0)
                throwFileError(filecode::DiskFull);
            done += static_cast<size_t>(n);
        }
    }
    void cutTo(int64_t end)
    {
        // Best effort: the caller reports the file's wrong size either way.
        if (::ftruncate(file.get(), static_cast<off_t>(end)) != 0) {
        }
    }
};

DataFile::DataFile(const std::string& path) : impl_(std::make_unique<Impl>())
{
    impl_->file = openRegularFile(path, O_RDWR);
    const int64_t size = currentSize(impl_->file.get());
    impl_->planSize = size;
    if (size <= 0 || mappingsRefused)
        return;
    void* p = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED,
                     impl_->file.get(), 0);
    if (p == MAP_FAILED)
        return;  // refused (ENODEV on some FUSE file systems): plain access
    impl_->map = static_cast<unsigned char*>(p);
    impl_->mapSize = static_cast<size_t>(size);
    if (!impl_->guard.watch(p, impl_->mapSize))
        impl_->unmap();  // unguarded, a vanished page would end the program
}

DataFile::~DataFile() = default;

std::span<const unsigned char> DataFile::read(int64_t offset, size_t length)
{
    // A fault already seen here happened in the caller's use of an earlier
    // read's bytes; this read's own check would hide it.
    if (impl_->map && impl_->guard.faulted())
        impl_->lostAfterRead = true;
    if (offset < 0)
        failShortRead();
    return impl_->map ? impl_->readMapped(offset, length) : impl_->readPlain(offset, length);
}

std::span<const unsigned char> DataFile::Impl::readMapped(int64_t offset, size_t length)
{
    // Only what the file holds now counts: the mapping's last page reads as
    // zeros past a new end, and pages wholly past it fault.
    const auto end = static_cast<size_t>(std::min<int64_t>(size(), static_cast<int64_t>(mapSize)));
    if (static_cast<size_t>(offset) >= end)
        return {};
    length = std::min(length, end - static_cast<size_t>(offset));
    const size_t first = static_cast<size_t>(offset) >> PageShift << PageShift;
    const size_t last = static_cast<size_t>(offset) + length;
    // Touch each page, so that one that cannot be read is met here, where
    // the guard catches it, rather than in the caller's loop. (Reading them
    // in with MADV_POPULATE_READ measured slower: the pages then need a
    // second fault each to become writable.)
    for (size_t at = first; at < last; at += PageSize)
        (void)*static_cast<volatile const unsigned char*>(map + at);
    if (guard.faulted()) {
        // A page could not be read: the file was cut short, or the disk
        // failed, or (on a memory file system) a hole found no room. The
        // faulted page is no longer the file's, so the rest of the open uses
        // plain reads and writes, which tell each case apart.
        unmap();
        return readPlain(offset, length);
    }
    return {map + offset, length};
}

std::span<const unsigned char> DataFile::Impl::readPlain(int64_t offset, size_t length)
{
    unsigned char* const into = buffer.room(length);
    size_t got = 0;
    while (got < length) {
        const ssize_t n = ::pread(file.get(), into + got, length - got,
                                  static_cast<off_t>(offset + static_cast<int64_t>(got)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throwIoError(errno);
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    return {into, got};
}

void DataFile::store(std::span<const FieldStore> fields)
{
    if (impl_->size() != impl_->planSize)
        failShortRead();  // cut short, or lengthened, since the plan
    if (impl_->map)
        impl_->storeMapped(fields);
    else
        impl_->storePlain(fields);
}

// Makes the pages of the listed fields writable in one go, rather than one
// write fault per page; the caller lists only fields that change, so pages
// that would merely be compared stay clean. Each call costs far more than
// one page's fault, so only long runs of pages are worth one; a few
// scattered pages fault in at their first store. A failed prefault (a hole
// on a full disk) is met again by its own store, which then fails with every
// store before it done. Returns how many leading fields lie wholly inside
// the mapping: the store loop fails at the first that does not.
size_t DataFile::Impl::prefaultPagesOf(std::span<const FieldStore> fields) const
{
    constexpr size_t WorthACall = 16;  // pages
    // Bytes [runFirst, runEnd), whole pages, grown while the fields stay in
    // or next to it.
    uint64_t runFirst = 0;
    uint64_t runEnd = 0;
    auto populate = [&] {
        if (runEnd - runFirst >= WorthACall * PageSize && !populateUnsupported
            && ::madvise(map + runFirst, runEnd - runFirst, MADV_POPULATE_WRITE) != 0
            && errno == EINVAL)
            populateUnsupported = true;  // an older kernel: each page faults in at its first store
    };
    // Copies the calls cannot change, so the loop keeps them in registers.
    // A field lies wholly inside when its offset is below `limit`; a
    // negative offset, taken as unsigned, never is.
    const uint64_t limit = mapSize >= 4 ? mapSize - 3 : 0;
    const uint64_t inPage = PageSize - 1;
    const FieldStore* const begin = fields.data();
    const FieldStore* const stop = begin + fields.size();
    const FieldStore* f = begin;
    for (; f != stop; ++f) {
        const auto offset = static_cast<uint64_t>(f->offset);
        if (offset >= limit)
            break;
        if (offset >= runFirst && offset + 3 < runEnd)
            continue;  // most fields: inside the run so far
        const uint64_t first = offset & ~inPage;
        const uint64_t end = ((offset + 3) | inPage) + 1;
        if (first >= runFirst && first <= runEnd) {
            runEnd = std::max(runEnd, end);
            continue;
        }
        populate();
        runFirst = first;
        runEnd = end;
    }
    populate();
    return static_cast<size_t>(f - begin);
}

void DataFile::Impl::storeMapped(std::span<const FieldStore> fields)
{
    const size_t inside = prefaultPagesOf(fields);
    storedEnd = stores::storeThroughView(
        map, fields, inside, guard.flag(), storeHook(), storedEnd,
        [this](int64_t reached, int64_t offset, bool storing) { failStoring(reached, offset, storing); });
    if (inside < fields.size())
        failShortRead();
}

void DataFile::Impl::storePlain(std::span<const FieldStore> fields)
{
    storedEnd = stores::storeInWindows(*this, window, fields, planSize, storeHook(), storedEnd);
}

bool DataFile::readsHold() noexcept
{
    try {
        const bool lost = impl_->lostAfterRead || (impl_->map && impl_->guard.faulted());
        return !lost && impl_->size() == impl_->planSize;
    } catch (...) {
        return false;
    }
}

void DataFile::flush()
{
    // Stores through the mapping dirty the file's pages like writes do;
    // fdatasync sends them to the disk and reports what write-back met.
    while (::fdatasync(impl_->file.get()) != 0) {
        if (errno != EINTR)
            throwTransferError(errno);
    }
    const int64_t now = impl_->size();
    if (now < impl_->storedEnd || (impl_->storedEnd > 0 && now != impl_->planSize))
        failShortRead();  // cut short under us: a store may be lost
}

void DataFile::close()
{
    impl_->unmap();
    const int fd = impl_->file.release();
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        throwTransferError(errno);
}

}  // namespace cvt::platform

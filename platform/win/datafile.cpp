// The data file on Windows, in the same shape as the POSIX one: reads and
// stores go through a view of the file, so a Save's stores cost about as
// much as writing the file once, where a WriteFile per field would cost
// hundreds of times more. Stores land in the same pages other programs read
// and write, so their bytes beside ours survive. Where the system refuses a
// mapping, plain reads and writes take over, a 64 KiB window at a time.

#include "platform/datafile.h"

#include "common/errors.h"
#include "platform/fieldstores.h"
#include "platform/plainaccess.h"
#include "platform/win/viewguard.h"
#include "platform/win/paths.h"
#include "platform/win/systemerrors.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace cvt::platform {

using win::Handle;
using win::throwOpenError;
using win::throwTransferError;
using win::ViewGuard;

namespace {

FieldStoreHook& storeHook()
{
    static FieldStoreHook hook;
    return hook;
}

std::atomic<bool> mappingsRefused{false};
std::atomic<uint64_t> writeCalls{0};

using stores::failShortRead;

OVERLAPPED at(int64_t offset)
{
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
    o.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    return o;
}

// Opens `path` for reading and writing, shared with other readers and
// writers. What the path names is learnt first through an open that may
// only read attributes, so a device, a folder or a read-only file is never
// opened for writing at all; the file is then opened again through that
// handle, so it is the very file that was looked at, whatever happened to
// the path meanwhile.
//
// Only questions the file system answers from the open handle are asked:
// GetFileInformationByHandle also asks for the volume's serial number,
// which under Wine is a round trip through its mount manager, another
// process, and was most of the time an unchanged Save took.
Handle openRegularForWriting(const std::string& path)
{
    const std::wstring w = win::dataFileOpenPath(path);

    Handle probe(::CreateFileW(w.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!probe.valid())
        throwOpenError(::GetLastError());
    FILE_BASIC_INFO probed{};
    if (::GetFileType(probe.get()) != FILE_TYPE_DISK
        || !::GetFileInformationByHandleEx(probe.get(), FileBasicInfo, &probed, sizeof probed)
        || (probed.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        throwFileError(filecode::AccessDenied);

    Handle file(::ReOpenFile(probe.get(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, 0));
    if (!file.valid())
        throwOpenError(::GetLastError());
    return file;
}

// Views of files this large start on a 2 MiB boundary: under Wine the host
// kernel then takes 1 to 2 microseconds for the first store to each page,
// instead of 30 to 50; on Windows the place makes no difference.
constexpr uint64_t ViewAlignment = 2 * 1024 * 1024;

// Maps all `size` bytes of `mapping` for reading and writing, on a 2 MiB
// boundary when the file is that large. Null when the system refuses.
unsigned char* mapView(HANDLE mapping, uint64_t size)
{
    if (size >= ViewAlignment) {
        // Find a free stretch large enough, give it back and map there at
        // once; another thread may take it meanwhile, so try a few times.
        for (int attempt = 0; attempt < 3; ++attempt) {
            void* free = ::VirtualAlloc(nullptr, size + ViewAlignment, MEM_RESERVE, PAGE_NOACCESS);
            if (!free)
                break;
            const uint64_t aligned = (reinterpret_cast<uint64_t>(free) + ViewAlignment - 1)
                                     & ~(ViewAlignment - 1);
            ::VirtualFree(free, 0, MEM_RELEASE);
            if (void* view = ::MapViewOfFileEx(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0,
                                               static_cast<SIZE_T>(size),
                                               reinterpret_cast<void*>(aligned)))
                return static_cast<unsigned char*>(view);
        }
    }
    return static_cast<unsigned char*>(
        ::MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, static_cast<SIZE_T>(size)));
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
    Handle file;
    Handle mapping;
    unsigned char* view = nullptr;
    size_t viewSize = 0;
    ViewGuard guard;
    stores::KeptBuffer buffer;          // plain reads land here
    std::vector<unsigned char> window;  // the plain stores' window, kept between calls
    // The file's size when opened, which every read since was made from
    // (or a cut-short part of): a store finding another fails.
    int64_t planSize = 0;
    int64_t storedEnd = 0;              // one past the last byte stored
    bool locked = false;                // our shared lock over the stores' span is held
    bool tried = false;                 // the span was tried for others' locks
    OVERLAPPED lockStart{};
    DWORD lockLow = 0, lockHigh = 0;

    ~Impl()
    {
        unmap();
        unlock();
    }

    void unmap() noexcept
    {
        if (view) {
            guard.release();
            ::UnmapViewOfFile(view);
        }
        view = nullptr;
        mapping.close();
        unlock();  // plain writes from here on, which our shared lock would refuse
    }

    void unlock() noexcept
    {
        if (locked)
            ::UnlockFileEx(file.get(), 0, lockLow, lockHigh, &lockStart);
        locked = false;
    }

    int64_t size() const
    {
        LARGE_INTEGER s{};
        if (!::GetFileSizeEx(file.get(), &s))
            throwIoError(static_cast<int>(::GetLastError()));
        return s.QuadPart;
    }

    // After an access to the view faulted: the file was cut short under us
    // (where the system lets that happen), or a page could not be read in.
    [[noreturn]] void failFaulted() const
    {
        if (static_cast<int64_t>(guard.faultOffset()) >= size())
            failShortRead();
        const DWORD err = guard.faultError();
        throwTransferError(err != 0 ? err
                           : guard.faultWasStore() ? ERROR_WRITE_FAULT : ERROR_READ_FAULT);
    }

    std::span<const unsigned char> readMapped(int64_t offset, size_t length);
    std::span<const unsigned char> readPlain(int64_t offset, size_t length);
    void lockSpanOf(std::span<const FieldStore> fields);
    void storeMapped(std::span<const FieldStore> fields);
    void storePlain(std::span<const FieldStore> fields);

    // What the shared plain store loop needs (platform/fieldstores.h).
    std::span<const unsigned char> readAt(int64_t offset, size_t length)
    {
        return readPlain(offset, length);
    }
    void writeAll(int64_t offset, const unsigned char* bytes, size_t length)
    {
        OVERLAPPED o = at(offset);
        DWORD n = 0;
        writeCalls.fetch_add(1, std::memory_order_relaxed);
        if (!::WriteFile(file.get(), bytes, static_cast<DWORD>(length), &n, &o))
            throwTransferError(::GetLastError());
        if (n < length)
            throwFileError(filecode::DiskFull);
    }
    void cutTo(int64_t end)
    {
        FILE_END_OF_FILE_INFO info{};
        info.EndOfFile.QuadPart = end;
        ::SetFileInformationByHandle(file.get(), FileEndOfFileInfo, &info, sizeof info);
    }
};

DataFile::DataFile(const std::string& path) : impl_(std::make_unique<Impl>())
{
    Impl& d = *impl_;
    d.file = openRegularForWriting(path);
    const int64_t size = d.size();
    d.planSize = size;
    if (size <= 0 || mappingsRefused)
        return;
    d.mapping = Handle(::CreateFileMappingW(d.file.get(), nullptr, PAGE_READWRITE, 0, 0, nullptr));
    if (!d.mapping.valid())
        return;  // refused (some network redirectors): plain access
    d.view = mapView(d.mapping.get(), static_cast<uint64_t>(size));
    if (!d.view) {
        d.mapping.close();
        return;
    }
    d.viewSize = static_cast<size_t>(size);
    if (!d.guard.watch(d.view, d.viewSize))
        d.unmap();  // unguarded, a lost page would end the program
}

DataFile::~DataFile() = default;

std::span<const unsigned char> DataFile::read(int64_t offset, size_t length)
{
    // After a fault the view is given up: plain reads and writes tell the
    // causes apart from here on.
    if (impl_->view && impl_->guard.faulted())
        impl_->unmap();
    if (offset < 0)
        failShortRead();
    return impl_->view ? impl_->readMapped(offset, length) : impl_->readPlain(offset, length);
}

std::span<const unsigned char> DataFile::Impl::readMapped(int64_t offset, size_t length)
{
    // Only what the file holds now counts.
    const auto end = static_cast<size_t>(std::min<int64_t>(size(), static_cast<int64_t>(viewSize)));
    if (static_cast<size_t>(offset) >= end)
        return {};
    length = std::min(length, end - static_cast<size_t>(offset));
    // Copied out under the guard: bytes handed out hold whatever happens to
    // the view's pages afterwards, and a page that cannot be read is met
    // here, where the guard ends the copy, never in the caller's use of it.
    unsigned char* const into = buffer.room(length);
    if (guard.attempt([&] { std::memcpy(into, view + offset, length); }))
        return {into, length};
    unmap();
    return readPlain(offset, length);
}

std::span<const unsigned char> DataFile::Impl::readPlain(int64_t offset, size_t length)
{
    unsigned char* const into = buffer.room(length);
    size_t got = 0;
    while (got < length) {
        const size_t left = length - got;
        const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
        OVERLAPPED o = at(offset + static_cast<int64_t>(got));
        DWORD n = 0;
        if (!::ReadFile(file.get(), into + got, chunk, &n, &o)) {
            const DWORD err = ::GetLastError();
            if (err == ERROR_HANDLE_EOF)
                break;
            throwTransferError(err);
        }
        if (n == 0)
            break;
        got += n;
    }
    return {into, got};
}

// A store through the view passes over other programs' byte-range locks,
// which only bind ReadFile and WriteFile. So before the first store the
// span of the fields is tried with an exclusive lock, which any lock of
// another program's anywhere in it refuses: the command then fails as "in
// use" having changed nothing, as a WriteFile into that range would have.
//
// What is held afterwards is a shared lock: it keeps every other writer out
// of the span until the open ends, while readers (the game starting up)
// still read it. An exclusive lock would keep them out too, and a game
// that cannot read its data file fails to start. The shared lock is taken
// a moment after the exclusive one is let go; a program that locks the
// span in between is met there and fails the command the same way.
//
// Plain writes hold nothing: a shared lock refuses the holder's own
// WriteFile, and those writes meet other programs' locks by themselves.
void DataFile::Impl::lockSpanOf(std::span<const FieldStore> fields)
{
    if (locked || tried || fields.empty())
        return;
    int64_t from = fields.front().offset;
    int64_t to = from + 4;
    for (const FieldStore& f : fields) {
        from = std::min(from, f.offset);
        to = std::max(to, f.offset + 4);
    }
    if (from < 0)
        return;  // the store loop fails there
    tried = true;
    lockStart = at(from);
    const auto length = static_cast<uint64_t>(to - from);
    lockLow = static_cast<DWORD>(length & 0xFFFFFFFFu);
    lockHigh = static_cast<DWORD>(length >> 32);
    auto lock = [&](DWORD flags) {
        if (::LockFileEx(file.get(), flags | LOCKFILE_FAIL_IMMEDIATELY, 0, lockLow, lockHigh,
                         &lockStart))
            return true;
        const DWORD err = ::GetLastError();
        if (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING)
            throwFileError(filecode::InUse, ERROR_LOCK_VIOLATION);
        return false;  // a file system without locks: nobody can hold one there either
    };
    if (!lock(LOCKFILE_EXCLUSIVE_LOCK))
        return;
    ::UnlockFileEx(file.get(), 0, lockLow, lockHigh, &lockStart);
    if (view)
        locked = lock(0);
}

void DataFile::store(std::span<const FieldStore> fields)
{
    Impl& d = *impl_;
    if (d.size() != d.planSize)
        failShortRead();  // cut short, or lengthened, since the plan
    d.lockSpanOf(fields);
    if (d.view)
        d.storeMapped(fields);
    else
        d.storePlain(fields);
}

void DataFile::Impl::storeMapped(std::span<const FieldStore> fields)
{
    // A field lies wholly inside when its offset is below `limit`; a
    // negative offset, taken as unsigned, never is.
    const uint64_t limit = viewSize >= 4 ? viewSize - 3 : 0;
    size_t inside = 0;
    while (inside < fields.size() && static_cast<uint64_t>(fields[inside].offset) < limit)
        ++inside;
    // A fault ends the loop through the guard, never through the flag the
    // loop checks for systems whose guard only raises one.
    static const std::atomic<bool> neverRaised{false};
    int64_t end = storedEnd;
    const bool stored = guard.attempt([&] {
        end = stores::storeThroughView(view, fields, inside, neverRaised, storeHook(), storedEnd,
                                       [](int64_t, int64_t, bool) {});
    });
    if (!stored) {
        // The loop's own reach is lost with it; the fault's place stands
        // in for it.
        storedEnd = std::max(storedEnd, static_cast<int64_t>(guard.faultOffset()));
        failFaulted();
    }
    storedEnd = end;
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
        return impl_->size() == impl_->planSize;
    } catch (...) {
        return false;
    }
}

void DataFile::flush()
{
    Impl& d = *impl_;
    // Stores through the view dirty the file's pages in memory:
    // FlushViewOfFile hands them to the file system, FlushFileBuffers sends
    // everything the file system holds of the file to the disk.
    if (d.view && !d.guard.faulted() && !::FlushViewOfFile(d.view, 0))
        throwTransferError(::GetLastError());
    if (!::FlushFileBuffers(d.file.get()))
        throwTransferError(::GetLastError());
    const int64_t now = d.size();
    if (now < d.storedEnd || (d.storedEnd > 0 && now != d.planSize))
        failShortRead();  // cut short under us: a store may be lost
}

void DataFile::close()
{
    impl_->unmap();
    impl_->unlock();
    if (!impl_->file.close())
        throwTransferError(::GetLastError());
}

}  // namespace cvt::platform

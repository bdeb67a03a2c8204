// The object data file on Windows: plain reads and writes at absolute
// offsets through one handle opened for shared reading and writing. Each
// field is compared with what the file holds and written only when it
// changes, so an unchanged command writes nothing at all.

#include "platform/datafile.h"

#include "common/errors.h"
#include "platform/plainaccess.h"
#include "platform/win/winsupport.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace cvt::platform {

using win::Handle;
using win::throwOpenError;
using win::throwTransferError;

namespace {

FieldStoreHook& storeHook()
{
    static FieldStoreHook hook;
    return hook;
}

std::atomic<bool> mappingsRefused{false};
std::atomic<uint64_t> writeCalls{0};

[[noreturn]] void failShortRead()
{
    throwFileError(filecode::ReadBeyondEnd);
}

OVERLAPPED at(int64_t offset)
{
    OVERLAPPED o{};
    o.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
    o.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
    return o;
}

bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b)
{
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber
           && a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
}

// True when a part of the path is longer than any file system lets a name
// be; the system might otherwise call it merely missing.
bool nameTooLong(const std::wstring& path)
{
    constexpr size_t LongestName = 255;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of(L"\\/", start);
        if (end == std::wstring::npos)
            end = path.size();
        if (end - start > LongestName)
            return true;
        start = end + 1;
    }
    return false;
}

// Opens `path` for reading and writing, shared with other readers and
// writers. What the path names is learnt first through an open that may
// only read attributes, so a device, a folder or a read-only file is never
// opened for writing at all.
Handle openRegularForWriting(const std::string& path)
{
    const std::wstring w = win::widen(path);
    if (w.empty())
        throwOpenError(path.empty() ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_NAME);
    if (nameTooLong(w))
        throwOpenError(ERROR_INVALID_NAME);
    if (win::isDevicePath(w))
        throwFileError(filecode::AccessDenied);

    Handle probe(::CreateFileW(w.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!probe.valid())
        throwOpenError(::GetLastError());
    BY_HANDLE_FILE_INFORMATION probed{};
    if (::GetFileType(probe.get()) != FILE_TYPE_DISK
        || !::GetFileInformationByHandle(probe.get(), &probed)
        || (probed.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        throwFileError(filecode::AccessDenied);

    Handle file(::CreateFileW(w.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        throwOpenError(::GetLastError());
    // Replaced between the two opens: not the file that was looked at.
    BY_HANDLE_FILE_INFORMATION opened{};
    if (!::GetFileInformationByHandle(file.get(), &opened) || !sameFile(probed, opened))
        throwFileError(filecode::AccessDenied);
    return file;
}

void encode(int32_t value, unsigned char* bytes)
{
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(v >> (8 * i));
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
    std::vector<unsigned char> buffer;  // reads land here
    int64_t storedEnd = 0;              // one past the last byte stored

    // What store() compares with: the file's bytes from `windowStart`, read
    // a window at a time (one system call per window instead of one per
    // field) and kept up to date with our own stores.
    std::vector<unsigned char> window;
    int64_t windowStart = 0;
    static constexpr size_t WindowSize = 64 * 1024;

    int64_t currentSize() const
    {
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(file.get(), &size))
            throwIoError(static_cast<int>(::GetLastError()));
        return size.QuadPart;
    }

    std::span<const unsigned char> readAt(int64_t offset, size_t length)
    {
        buffer.resize(length);
        size_t got = 0;
        while (got < length) {
            const size_t left = length - got;
            const DWORD chunk = left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left);
            OVERLAPPED o = at(offset + static_cast<int64_t>(got));
            DWORD n = 0;
            if (!::ReadFile(file.get(), buffer.data() + got, chunk, &n, &o)) {
                const DWORD err = ::GetLastError();
                if (err == ERROR_HANDLE_EOF)
                    break;
                throwTransferError(err);
            }
            if (n == 0)
                break;
            got += n;
        }
        return {buffer.data(), got};
    }

    void writeAt(int64_t offset, const unsigned char* bytes, DWORD length)
    {
        OVERLAPPED o = at(offset);
        DWORD n = 0;
        writeCalls.fetch_add(1, std::memory_order_relaxed);
        if (!::WriteFile(file.get(), bytes, length, &n, &o))
            throwTransferError(::GetLastError());
        if (n < length)
            throwFileError(filecode::DiskFull);
    }
};

DataFile::DataFile(const std::string& path) : impl_(std::make_unique<Impl>())
{
    impl_->file = openRegularForWriting(path);
}

DataFile::~DataFile() = default;

std::span<const unsigned char> DataFile::read(int64_t offset, size_t length)
{
    if (offset < 0)
        failShortRead();
    return impl_->readAt(offset, length);
}

void DataFile::store(std::span<const FieldStore> fields)
{
    Impl& d = *impl_;
    const FieldStoreHook& hook = storeHook();
    d.window.clear();
    for (const FieldStore& f : fields) {
        if (f.offset < 0)
            failShortRead();
        if (f.offset < d.windowStart
            || f.offset + 4 > d.windowStart + static_cast<int64_t>(d.window.size())) {
            const std::span<const unsigned char> got = d.readAt(f.offset, Impl::WindowSize);
            d.window.assign(got.begin(), got.end());
            d.windowStart = f.offset;
            if (d.window.size() < 4)
                failShortRead();  // the field lies past the end: never lengthen the file
        }
        unsigned char bytes[4];
        encode(f.value, bytes);
        unsigned char* held = d.window.data() + (f.offset - d.windowStart);
        if (std::memcmp(held, bytes, 4) == 0)
            continue;
        if (hook)
            hook(f.offset);
        // A write past the end would lengthen the file: look again right
        // before it, since another program may have cut the file meanwhile.
        if (d.currentSize() < f.offset + 4)
            failShortRead();
        d.writeAt(f.offset, bytes, 4);
        std::memcpy(held, bytes, 4);
        d.storedEnd = std::max(d.storedEnd, f.offset + 4);
    }
}

void DataFile::flush()
{
    if (!::FlushFileBuffers(impl_->file.get()))
        throwTransferError(::GetLastError());
    if (impl_->currentSize() < impl_->storedEnd)
        failShortRead();  // cut short under us: a store landed past its end
}

void DataFile::close()
{
    if (!impl_->file.close())
        throwTransferError(::GetLastError());
}

}  // namespace cvt::platform

/*
 * Reads a file from its start up to a byte limit, either into one vector or piece by piece into a
 * callback. Both readers get their handle from openForReading, which accepts files on disk and no
 * directories. Failures throw, those of opening through throwOpenError and those of reading
 * through throwTransferError; a file shorter than the limit is no failure.
 */
#include "platform/readonlyfile.h"

#include "common/errors.h"
#include "platform/win/paths.h"
#include "platform/win/systemerrors.h"

#include <algorithm>

namespace cvt::platform {

namespace {

win::Handle openForReading(const std::string& path)
{
    const std::wstring w = win::dataFileOpenPath(path);

    // Shared with every other reader and writer, the game included.
    win::Handle file(::CreateFileW(w.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid())
        win::throwOpenError(::GetLastError());
    // Not GetFileInformationByHandle: its volume serial number costs a round
    // trip through Wine's mount manager, and only the attributes count here.
    FILE_BASIC_INFO info{};
    // FILE_FLAG_BACKUP_SEMANTICS lets a directory open, so it gets as far as this check; pipes and
    // consoles fail on their type.
    if (::GetFileType(file.get()) != FILE_TYPE_DISK
        || !::GetFileInformationByHandleEx(file.get(), FileBasicInfo, &info, sizeof info)
        || (info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        throwFileError(filecode::AccessDenied);
    return file;
}

}  // namespace

std::vector<unsigned char> readFileStart(const std::string& path, size_t limit)
{
    const win::Handle file = openForReading(path);
    std::vector<unsigned char> bytes;
    size_t got = 0;
    while (got < limit) {
        // The buffer grows at most 1 MiB past what was read, so a huge limit costs no memory up
        // front. With a limit of 1.5 MiB it is 1 MiB, then 1.5 once the first read fills it.
        bytes.resize(std::min(limit, got + 1024 * 1024));
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(bytes.size() - got);
        if (!::ReadFile(file.get(), bytes.data() + got, want, &n, nullptr))
            win::throwTransferError(::GetLastError());
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

uint64_t readFileInPieces(const std::string& path, size_t limit, size_t piece,
                          const std::function<void(std::span<const unsigned char>)>& take)
{
    const win::Handle file = openForReading(path);
    std::vector<unsigned char> buffer(piece);
    uint64_t total = 0;
    bool atEnd = false;
    while (!atEnd && total < limit) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(piece, limit - total));
        size_t got = 0;
        // ReadFile may return less than asked, so a piece is filled before it is handed over and
        // only the last can be short: limit 10 and piece 4 give 4, 4 and 2.
        while (got < want) {
            DWORD n = 0;
            if (!::ReadFile(file.get(), buffer.data() + got, static_cast<DWORD>(want - got), &n,
                            nullptr))
                win::throwTransferError(::GetLastError());
            if (n == 0) {
                atEnd = true;
                break;
            }
            got += n;
        }
        // A file whose length is a multiple of piece can end on an empty round, which is not
        // passed on. The span points into buffer, overwritten by the next round, so take must copy
        // what it keeps.
        if (got > 0)
            take(std::span<const unsigned char>(buffer.data(), got));
        total += got;
    }
    return total;
}

}  // namespace cvt::platform

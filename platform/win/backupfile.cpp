/*
 * Looks at, creates and removes whole files by path. Creation goes through a temporary file that
 * is written, flushed, closed and only then moved to the final name, so that name never shows a
 * half-written file. Each failure on the way is turned into a CreateResult from the system's error
 * code.
 */
#include "platform/backupfile.h"

#include "platform/win/files.h"
#include "platform/win/paths.h"

namespace cvt::platform {

EntryKind entryKind(const std::string& path)
{
    const std::wstring system = win::systemPath(path);
    if (system.empty())
        return path.empty() ? EntryKind::Missing : EntryKind::Other;  // a device
    const DWORD attributes = ::GetFileAttributesW(system.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD err = ::GetLastError();
        // Only a name known to be absent is Missing. Another error, such as access denied, gives
        // Other, so createFileOnce answers Exists and writes nothing.
        return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? EntryKind::Missing
                                                                          : EntryKind::Other;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return EntryKind::Other;
    return EntryKind::File;
}

std::optional<int64_t> lastChangeTime(const std::string& path)
{
    const std::wstring system = win::systemPath(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (system.empty() || !::GetFileAttributesExW(system.c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    // 100 ns steps since 1601.
    const uint64_t ticks = (uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32)
                           | data.ftLastWriteTime.dwLowDateTime;
    // Whole seconds since 1601, less the 11644473600 seconds up to 1970: 116444736000000000 ticks
    // give 0, and earlier times come out negative.
    return static_cast<int64_t>(ticks / 10000000ull) - 11644473600ll;
}

namespace {

CreateResult failureOf(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_PRIVILEGE_NOT_HELD: return CreateResult::Refused;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return CreateResult::DiskFull;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return CreateResult::Exists;
    default: return CreateResult::Failed;
    }
}

}  // namespace

CreateResult createFileOnce(const std::string& path, std::span<const unsigned char> data,
                            const std::string& modelPath)
{
    const std::wstring target = win::systemPath(path);  // works at any length
    if (target.empty())
        return CreateResult::Failed;
    // An early answer that spares writing the data; a name taken after this check is still caught
    // by the move below.
    if (entryKind(path) != EntryKind::Missing)
        return CreateResult::Exists;
    // Read before anything is created, so an unreadable model leaves no file behind.
    const DWORD modelAttributes = ::GetFileAttributesW(win::systemPath(modelPath).c_str());
    if (modelAttributes == INVALID_FILE_ATTRIBUTES)
        return failureOf(::GetLastError());

    std::wstring tmp;
    win::Handle file = win::createBeside(target, tmp);
    if (!file.valid())
        return failureOf(::GetLastError());
    bool ok = win::writeAll(file.get(), data.data(), data.size())
              && ::FlushFileBuffers(file.get());
    // Kept now, because closing and deleting the temporary file may change the last error. Zero
    // means that a later step failed, if any did.
    DWORD error = ok ? 0 : ::GetLastError();
    ok = file.close() && ok;
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
    ok = ok && ::MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        if (error == 0)
            error = ::GetLastError();
        ::DeleteFileW(tmp.c_str());
        return failureOf(error);
    }
    // The data file's own marks (read-only and the like) go with its copy.
    const DWORD kept = modelAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN
                                          | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    // The result is not checked: a copy that could not take the marks still counts as Created.
    if (kept)
        ::SetFileAttributesW(target.c_str(), kept);
    return CreateResult::Created;
}

bool removeFile(const std::string& path)
{
    const std::wstring name = win::systemPath(path);
    return !name.empty() && ::DeleteFileW(name.c_str());
}

}  // namespace cvt::platform

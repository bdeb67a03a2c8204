#include "platform/backupfile.h"
#include "platform/win/winsupport.h"


namespace cvt::platform {

EntryKind entryKind(const std::string& path)
{
    const std::wstring system = win::systemPath(path);
    if (system.empty())
        return path.empty() ? EntryKind::Missing : EntryKind::Other;  // a device
    const DWORD attributes = ::GetFileAttributesW(system.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD err = ::GetLastError();
        return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? EntryKind::Missing
                                                                          : EntryKind::Other;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return EntryKind::Other;
    return EntryKind::File;
}

bool createFileOnce(const std::string& path, std::span<const unsigned char> data,
                    const std::string& modelPath)
{
    const std::wstring target = win::systemPath(path);  // works at any length
    if (target.empty() || entryKind(path) != EntryKind::Missing)
        return false;
    const DWORD modelAttributes = ::GetFileAttributesW(win::systemPath(modelPath).c_str());
    if (modelAttributes == INVALID_FILE_ATTRIBUTES)
        return false;

    std::wstring tmp;
    win::Handle file = win::createBeside(target, tmp);
    if (!file.valid())
        return false;
    bool ok = win::writeAll(file.get(), data.data(), data.size())
              && ::FlushFileBuffers(file.get());
    ok = file.close() && ok;
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
    ok = ok && ::MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        ::DeleteFileW(tmp.c_str());
        return false;
    }
    // The data file's own marks (read-only and the like) go with its copy.
    const DWORD kept = modelAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN
                                          | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
    if (kept)
        ::SetFileAttributesW(target.c_str(), kept);
    return true;
}

}  // namespace cvt::platform

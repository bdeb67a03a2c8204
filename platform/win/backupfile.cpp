#include "platform/backupfile.h"
#include "platform/win/winsupport.h"

#include <algorithm>
#include <random>

namespace cvt::platform {

EntryKind entryKind(const std::string& path)
{
    const std::wstring wide = win::widen(path);
    if (win::isDevicePath(wide))
        return EntryKind::Other;
    const DWORD attributes = ::GetFileAttributesW(win::longPath(wide).c_str());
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
    if (win::isDevicePath(win::widen(path)) || entryKind(path) != EntryKind::Missing)
        return false;
    const std::wstring target = win::longPath(win::widen(path));  // works at any length
    if (target.empty())
        return false;
    const DWORD modelAttributes =
        ::GetFileAttributesW(win::longPath(win::widen(modelPath)).c_str());
    if (modelAttributes == INVALID_FILE_ATTRIBUTES)
        return false;

    std::random_device random;
    std::wstring tmp;
    win::Handle file;
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        tmp = target + L"." + std::to_wstring(random() % 1000000u);
        file = win::Handle(::CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid() && ::GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    if (!file.valid())
        return false;

    bool ok = true;
    size_t done = 0;
    while (ok && done < data.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 20));
        DWORD written = 0;
        ok = ::WriteFile(file.get(), data.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    ok = ok && ::FlushFileBuffers(file.get());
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

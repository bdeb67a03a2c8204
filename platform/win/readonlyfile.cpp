#include "platform/readonlyfile.h"

#include "common/errors.h"
#include "platform/win/paths.h"
#include "platform/win/systemerrors.h"

#include <algorithm>

namespace cvt::platform {

std::vector<unsigned char> readFileStart(const std::string& path, size_t limit)
{
    const std::wstring w = win::dataFileOpenPath(path);

    // Shared with every other reader and writer, the game included.
    win::Handle file(::CreateFileW(w.c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.valid())
        win::throwOpenError(::GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(file.get()) != FILE_TYPE_DISK
        || !::GetFileInformationByHandle(file.get(), &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        throwFileError(filecode::AccessDenied);

    std::vector<unsigned char> bytes;
    size_t got = 0;
    while (got < limit) {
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

}  // namespace cvt::platform

/*
 * Replaces the end of a file from a given offset on, and renames one file over another. Both
 * functions pass their paths through win::systemPath, which gives nothing for a device, and report
 * failure as false.
 */
#include "platform/journalfile.h"
#include "platform/userdirs.h"
#include "platform/win/files.h"
#include "platform/win/handle.h"
#include "platform/win/paths.h"

namespace cvt::platform {

bool writeJournalTail(const std::string& path, uint64_t at, std::string_view data, bool durable)
{
    const std::wstring name = win::systemPath(path);
    if (name.empty())
        return false;
    if (::GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const auto sep = path.find_last_of("\\/");
        if (sep != std::string::npos && sep > 0)
            makeDirectories(path.substr(0, sep + 1));
    }
    win::Handle file(::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid())
        return false;
    // An offset past the end would leave a gap: with at = 100 an 80-byte file is refused, and a
    // file just created takes only at = 0.
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.get(), &size) || static_cast<uint64_t>(size.QuadPart) < at)
        return false;
    LARGE_INTEGER where{};
    where.QuadPart = static_cast<LONGLONG>(at);
    if (!::SetFilePointerEx(file.get(), where, nullptr, FILE_BEGIN))
        return false;
    // The old tail is cut before the new one is written, so a shorter one leaves no remains: 120
    // bytes, at = 100 and 5 new bytes end at 105.
    if (static_cast<uint64_t>(size.QuadPart) > at && !::SetEndOfFile(file.get()))
        return false;
    if (!win::writeAll(file.get(), data.data(), data.size()))
        return false;
    // NTFS makes a new file's name durable with its data.
    if (durable && !::FlushFileBuffers(file.get()))
        return false;
    return file.close();
}

bool moveAside(const std::string& path, const std::string& aside)
{
    const std::wstring from = win::systemPath(path);
    const std::wstring to = win::systemPath(aside);
    // Without MOVEFILE_COPY_ALLOWED, a move to another volume fails.
    return !from.empty() && !to.empty()
           && ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

}  // namespace cvt::platform

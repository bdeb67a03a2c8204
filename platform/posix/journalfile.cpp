/*
 * Puts data at a given offset of a journal, dropping whatever lay beyond it, and renames a journal
 * out of the way.
 */
#include "platform/journalfile.h"
#include "platform/posix/posixfile.h"
#include "platform/userdirs.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cvt::platform {

bool writeJournalTail(const std::string& path, uint64_t at, std::string_view data, bool durable)
{
    struct stat st {};
    const bool existed = ::stat(path.c_str(), &st) == 0;
    if (!existed) {
        const auto slash = path.find_last_of('/');
        if (slash != std::string::npos && slash > 0)
            makeDirectories(path.substr(0, slash + 1));
    }
    FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (file.get() < 0 || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const auto size = static_cast<uint64_t>(st.st_size);
    // Writing past the end would leave a gap of zeros. With `at` 100, a file of 80 bytes is
    // refused, while one of 120 is cut to 100 first.
    if (size < at)
        return false;
    if (size > at && ::ftruncate(file.get(), static_cast<off_t>(at)) != 0)
        return false;
    if (::lseek(file.get(), static_cast<off_t>(at), SEEK_SET) < 0
        || !writeAll(file.get(), data.data(), data.size()))
        return false;
    if (durable) {
        // fdatasync includes the size the record added.
        if (::fdatasync(file.get()) != 0)
            return false;
        // A new file's name lives in its folder, which syncing the file alone need not save.
        if (!existed && !syncFolderOf(path))
            return false;
    }
    // Released first, so that the destructor does not close the descriptor a second time.
    return ::close(file.release()) == 0;
}

bool moveAside(const std::string& path, const std::string& aside)
{
    return ::rename(path.c_str(), aside.c_str()) == 0;
}

}  // namespace cvt::platform

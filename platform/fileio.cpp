/*
 * Opens, checks, reads and replaces files through POSIX calls, turning failures either into thrown
 * program errors or into a false return. The open path goes through throwOpenError and hands back
 * a FileHandle that owns the descriptor, while the whole-file helpers report failure by their
 * result. Replacing a file runs in a fixed order: write a temporary file beside the target, set
 * its mode, flush it, close it, rename it, then sync the folder.
 */
#include "platform/fileio.h"

#include "common/errors.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace cvt::platform {

namespace {

// Works on the text alone: "a/b.dat" gives "a", "b.dat" gives "." and "/b.dat" gives "/", so the
// result is never empty for a path in the current or root directory.
std::string parentDirectory(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// A write may take fewer bytes than asked, so the loop moves on by what was taken until nothing is
// left. Zero size succeeds without a call.
bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// Takes the error number by value, so the stat call below may change errno without affecting which
// case is chosen.
void throwOpenError(int err, const std::string& path)
{
    switch (err) {
    case ENOENT: {
        // "File not found" only when the directory itself is there.
        struct stat st {};
        if (::stat(parentDirectory(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            throwFileError(filecode::NotFound);
        throwFileError(filecode::InvalidName);
    }
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        throwFileError(filecode::InvalidName);
    case EMFILE:
    case ENFILE:
        throwFileError(filecode::TooManyOpen);
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case ENXIO:
    case EWOULDBLOCK:
        throwFileError(filecode::AccessDenied);
    default:
        throwIoError(err);
    }
}

// A file size limit and a used-up quota count as a full disk, like ENOSPC itself.
void throwTransferError(int err)
{
    switch (err) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        throwFileError(filecode::DiskFull);
    default:
        throwIoError(err);
    }
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    // Without this test, a self-move would close the descriptor and then keep its stale number.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

FileHandle::~FileHandle()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FileHandle openExistingShared(const std::string& path)
{
    // O_NONBLOCK keeps a FIFO or a device from stalling the program; it is
    // rejected right below anyway.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throwOpenError(errno, path);
    // Owned from here on, so each throw below closes the descriptor.
    FileHandle handle(fd);

    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throwIoError(errno);
    if (!S_ISREG(st.st_mode))
        throwFileError(filecode::AccessDenied);
    // Root may write anything; a file nobody may write is read-only all the same.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throwFileError(filecode::AccessDenied);

    // The flag was wanted only for the open; the other status flags are kept, and a failure here
    // is ignored.
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return handle;
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool clearAttributes(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The owner can write already, so the mode is left as it is.
    if (st.st_mode & S_IWUSR)
        return true;
    // Mode 0444 becomes 0644; the mask drops the file type bits and keeps the set-id and sticky
    // bits.
    return ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR) == 0;
}

std::string executableDirectory()
{
    std::vector<char> buf(PATH_MAX + 1);
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return "./";
    std::string exe(buf.data(), static_cast<size_t>(n));
    auto slash = exe.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

bool replaceFileContents(const std::string& path, const std::string& data)
{
    struct stat old {};
    bool existed = ::stat(path.c_str(), &old) == 0;
    if (existed && !S_ISREG(old.st_mode))
        return false;

    // Same folder, hence same file system, which rename needs.
    std::string tmpl = path + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    FileHandle handle(fd);
    std::string tmpPath(name.data());

    // mkostemp makes the file with mode 0600, so the final mode has to be set explicitly.
    mode_t mode;
    if (existed) {
        mode = old.st_mode & 07777;
    } else {
        // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives
        // 0666 & ~022 = 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    // Flushed before the rename, so the name does not reach the disk ahead of the bytes.
    bool ok = writeAll(fd, data.data(), data.size()) && ::fchmod(fd, mode) == 0
              && ::fsync(fd) == 0;
    if (ok) {
        // Released first, so the destructor does not close it again; the result counts because
        // close can report a late write error.
        int fd2 = handle.release();
        ok = ::close(fd2) == 0;
    }
    if (ok)
        ok = ::rename(tmpPath.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmpPath.c_str());
        return false;
    }
    // Make the rename itself durable; a failure here no longer risks the data.
    int dirfd = ::open(parentDirectory(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
    return true;
}

bool readWholeFile(const std::string& path, std::string& out)
{
    // Cleared before anything can fail; a read error midway still leaves the bytes read so far in
    // it.
    out.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    FileHandle handle(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        out.append(buf, static_cast<size_t>(n));
    }
}

}  // namespace cvt::platform

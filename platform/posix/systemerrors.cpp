// The system's error numbers turned into the data file's failures.

#include "platform/posix/posixfile.h"

#include "common/errors.h"

#include <cerrno>
#include <sys/stat.h>

namespace cvt::platform {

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

}  // namespace cvt::platform

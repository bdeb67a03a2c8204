#include "platform/win/systemerrors.h"

#include "common/errors.h"

namespace cvt::platform::win {

void throwOpenError(DWORD err)
{
    switch (err) {
    case ERROR_FILE_NOT_FOUND:
        throwFileError(filecode::NotFound, err);
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        // The folder named in the path is not there, or the name cannot be one.
        throwFileError(filecode::InvalidName, err);
    case ERROR_TOO_MANY_OPEN_FILES:
        throwFileError(filecode::TooManyOpen, err);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        // Another program holds the file: no right is missing.
        throwFileError(filecode::InUse, err);
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        throwFileError(filecode::AccessDenied, err);
    default:
        throwIoError(static_cast<int>(err));
    }
}

void throwTransferError(DWORD err)
{
    switch (err) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case 1295:  // ERROR_DISK_QUOTA_EXCEEDED, missing from some headers
        throwFileError(filecode::DiskFull, err);
    case ERROR_HANDLE_EOF:
        throwFileError(filecode::ReadBeyondEnd, err);
    case ERROR_LOCK_VIOLATION:
        // Another process locked the range we meant to read or write.
        throwFileError(filecode::InUse, err);
    case ERROR_ACCESS_DENIED:
        throwFileError(filecode::AccessDenied, err);
    default:
        throwIoError(static_cast<int>(err));
    }
}

}  // namespace cvt::platform::win

#include "common/texts.h"

#include "common/errors.h"

namespace cvt::text {

std::string ioError(int code)
{
    return "I/O error " + std::to_string(code);
}

std::string fileErrorText(int code)
{
    switch (code) {
    case filecode::NotFound: return FileNotFound;
    case filecode::InvalidName: return InvalidFilename;
    case filecode::TooManyOpen: return TooManyOpenFiles;
    case filecode::AccessDenied: return FileAccessDenied;
    case filecode::ReadBeyondEnd: return ReadBeyondEnd;
    case filecode::DiskFull: return DiskFull;
    default: return ioError(code);
    }
}

std::string unableToWrite(const std::string& path)
{
    return "Unable to write to " + path;
}

std::string splashPictureUnreadable(const std::string& reason)
{
    return "Unable to read the splash picture: " + reason;
}

}  // namespace cvt::text

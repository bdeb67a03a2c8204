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

std::string noBackupYet(const std::string& dataFile)
{
    return "There is nothing to restore: no copy of " + dataFile
           + " has been kept, as this program has not changed it yet";
}

std::string noBackupPossible(const std::string& dataFile)
{
    return "There is nothing to restore: no copy of " + dataFile
           + " could be kept, as neither its folder nor the settings folder can be written";
}

std::string backupNotAFile(const std::string& backup)
{
    return "The copy to restore from, " + backup + ", is not a file; nothing was changed";
}

std::string backupUnreadable(const std::string& backup)
{
    return "The copy to restore from, " + backup + ", cannot be read; nothing was changed";
}

std::string backupSizeDiffers(const std::string& backup, const std::string& dataFile)
{
    return "The copy " + backup + " is not the size of " + dataFile
           + " (the game was probably patched or reinstalled); nothing was changed";
}

std::string splashPictureUnreadable(const std::string& reason)
{
    return "Unable to read the splash picture: " + reason;
}

}  // namespace cvt::text

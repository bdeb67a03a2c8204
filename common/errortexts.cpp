/*
 * Composes the texts of failures, warnings and questions from paths, dates, reasons and codes.
 * File codes are mapped to fixed texts, with a numbered I/O error for the rest; the other
 * functions fill one sentence each or build on one another. Most texts leave off the closing full
 * stop, because errorBoxText adds it for the error box. Several state that nothing was changed, so
 * they may be used only where that still holds.
 */
#include "common/errortexts.h"

#include "common/errors.h"

#include <cstdio>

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
    case filecode::InUse: return fileInUse();
    case filecode::ReadBeyondEnd: return ReadBeyondEnd;
    case filecode::DiskFull: return DiskFull;
    // A code without a text of its own is still reported by number: 7 gives "I/O error 7".
    default: return ioError(code);
    }
}

std::string fileInUse()
{
    // The full stop between the two sentences has to be written here, since errorBoxText looks
    // only at the end of the message.
    return std::string(FileAccessDenied) + ". " + DataFileInUse;
}

std::string unableToWrite(const std::string& path)
{
    return "Unable to write to " + path;
}

// This and the next two texts tell apart three reasons for a missing copy: the file was not
// changed yet, no folder could take a copy, or the file was changed without one being kept.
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

std::string noBackupKept(const std::string& dataFile)
{
    return "There is nothing to restore: no copy of " + dataFile
           + " was kept when this program changed it";
}

std::string backupNotAFile(const std::string& backup)
{
    return "The copy to restore from, " + backup + ", is not a file; nothing was changed";
}

std::string backupUnreadable(const std::string& backup)
{
    return "The copy to restore from, " + backup + ", cannot be read; nothing was changed";
}

// Says that nothing was changed, so the fit must be checked before the first write to the data
// file.
std::string backupDoesNotFit(const std::string& backup, const std::string& dataFile)
{
    return "The copy " + backup + " does not fit " + dataFile
           + ": the game was patched or reinstalled since it was kept; nothing was changed";
}

std::string restoreAsFoundQuestion(const std::string& date)
{
    return "Put back the data file as it was found on " + date
           + "? This program had already changed it then, so this is not the game's own file. "
             "The ranges you have saved since will be gone.";
}

std::string copyAsFound(const std::string& date)
{
    return "the data file as found on " + date;
}

// Extends copyAsFound, so both descriptions share their opening words. They are phrases without a
// capital, meant to stand inside a longer line.
std::string copyAfterGameChanged(const std::string& date)
{
    return copyAsFound(date) + ", after the game changed it";
}

std::string settingsBusy(const std::string& settingsFile)
{
    return "Another run of this program is still changing " + settingsFile
           + "; nothing was changed. Try again when it has finished";
}

std::string newCopyKept(const std::string& copy)
{
    return "A copy of the data file as it is now was kept in " + copy;
}

std::string noCopyKept(const std::string& reason)
{
    return "No copy of the game's own values could be kept: " + reason;
}

// Reports a half-finished change: the data file already holds the new values, but the settings do
// not. An empty copy path means there is no copy to name, and the sentence then leaves it out.
std::string partlyDone(const std::string& copy, const std::string& settingsFile,
                       const std::string& reason)
{
    return (copy.empty() ? std::string("The data file was changed")
                         : "The data file was changed and its copy kept in " + copy)
           + "; recording the values in " + settingsFile + " failed: " + reason;
}

std::string elevationFailed(unsigned long systemError)
{
    return "Nothing was changed: system error " + std::to_string(systemError)
           + " kept the program from running as administrator";
}

std::string elevatedRunStopped(unsigned long status)
{
    char hex[16];
    // At least eight hex digits with leading zeros, so 5 becomes 0x00000005. That takes 11 bytes
    // with the closing zero, and snprintf never writes past the 16 there are.
    std::snprintf(hex, sizeof hex, "0x%08lX", status);
    return std::string("The program run as administrator stopped with status ") + hex
           + "; the data file may be partly changed";
}

std::string splashPictureUnreadable(const std::string& reason)
{
    return "Unable to read the splash picture: " + reason;
}

// The reason is a clause that continues after the colon, such as those unlikeDataFileSize and
// unlikeDataFileCodes return; they start in lower case and have no full stop for that purpose.
std::string unlikeDataFileWarning(const std::string& path, const std::string& reason)
{
    return path + " does not look like an object data file: " + reason;
}

std::string unlikeDataFilePicked(const std::string& reason)
{
    return "The chosen file does not look like an object data file: " + reason
           + ". It is used as chosen; if it is not the game's objdat.dat, choose Open to pick "
             "another.";
}

std::string unlikeDataFileSize(uint32_t records)
{
    // The verb changes along with the noun: 1 gives "1 record, which does not fit", 2 gives "2
    // records, which do not fit".
    return "its header counts " + std::to_string(records)
           + (records == 1 ? " record, which does not fit its size"
                           : " records, which do not fit its size");
}

std::string unlikeDataFileCodes(uint32_t strange, uint32_t records)
{
    return std::to_string(strange) + " of its " + std::to_string(records)
           + " records have codes no object data file uses";
}

}  // namespace cvt::text

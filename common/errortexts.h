#pragma once
// What the commands say when they fail, refuse, warn or ask before going on, in
// the windows and on the command line alike. UTF-8, no toolkit; the error
// box adds the closing full stop.

#include <cstdint>
#include <string>

namespace cvt::text {

// Object data file failures, chosen by error code.
inline constexpr const char* FileNotFound = "File not found";
inline constexpr const char* InvalidFilename = "Invalid filename";
inline constexpr const char* TooManyOpenFiles = "Too many open files";
inline constexpr const char* FileAccessDenied = "File access denied";
inline constexpr const char* ReadBeyondEnd = "Read beyond end of file";
inline constexpr const char* DiskFull = "Disk full";
// Why access was refused when another program holds the data file.
inline constexpr const char* DataFileInUse =
    "Another program is using the data file; if the game is running, close it and try again";
// After a change that went through while another program had the data file
// open for writing (where the system does not refuse it).
inline constexpr const char* SavedWhileInUse =
    "Saved. Another program is using the data file; if it is the game, it reads these values "
    "when it starts, so restart it to use them";
// "File access denied. Another program is using the data file; ..."
std::string fileInUse();
std::string ioError(int code);          // "I/O error %d"
std::string fileErrorText(int code);    // the text for one of the codes above

// A command run before any data file was chosen.
inline constexpr const char* NoDataFile = "No object data file has been chosen";

// Settings file failures: "Unable to write to %s" with the file's full path.
std::string unableToWrite(const std::string& path);

// Restore: why it has nothing to put back, or will not, and its question.
// Each names the files concerned; the error box adds the full stop.
std::string noBackupYet(const std::string& dataFile);
std::string noBackupPossible(const std::string& dataFile);
// The file was changed without a copy (the player said to go on).
std::string noBackupKept(const std::string& dataFile);
std::string backupNotAFile(const std::string& backup);
std::string backupUnreadable(const std::string& backup);
// The copy's bytes outside the fields this program writes are not the data
// file's: the game was patched or reinstalled since it was kept.
std::string backupDoesNotFit(const std::string& backup, const std::string& dataFile);
inline constexpr const char* RestoreQuestion =
    "Put back the game's own values, as the data file held them before this program first "
    "changed it? The ranges you have saved since will be gone.";
// The question when the copy was kept after this program had changed the
// file (an earlier version kept none, or a change went ahead without one).
std::string restoreAsFoundQuestion(const std::string& date);
// What a copy holds: "the game's own values" / "the data file as found on 2026-12-16".
inline constexpr const char* CopyOfGameValues = "the game's own values";
std::string copyAsFound(const std::string& date);
// "the data file as found on 2026-12-16, after the game changed it"
std::string copyAfterGameChanged(const std::string& date);
// A change kept a new copy because the old one no longer fitted the file:
// set says it, and the windows show it after the change.
inline constexpr const char* CopyRenewedNote =
    "The game changed the data file since its copy was kept; the file as it was before "
    "this change is now the copy.";
// The data file changed size or lost bytes while Restore read it.
inline constexpr const char* DataFileChangedWhileRead =
    "The data file changed while it was read; nothing was changed";

// Keeping a new copy: offered when the copy does not fit the file.
inline constexpr const char* KeepNewCopyQuestion =
    "Keep the data file as it is now as the copy Restore puts back, in place of the old copy?";
// "A copy of the data file as it is now was kept in PATH"
std::string newCopyKept(const std::string& copy);

// No copy could be kept before a change: "No copy of the game's own values
// could be kept: REASON". The windows ask whether to go on without one.
std::string noCopyKept(const std::string& reason);
inline constexpr const char* NoCopyQuestionSuffix = ". Change the data file anyway?";
inline constexpr const char* NoCopyFoldersRefuse =
    "neither the data file's folder nor the settings folder may be written";
inline constexpr const char* NoCopyDiskFull = "the disk is full";
inline constexpr const char* NoCopyReadNotHeld = "the data file changed while it was read";
inline constexpr const char* NoCopyWriteFailed = "writing the copy failed";
inline constexpr const char* NoCopyNameTaken =
    "something that is no copy of this data file has the copy's name";
// Another run kept the settings' records for longer than a command takes.
std::string settingsBusy(const std::string& settingsFile);

// A command that changed the data file but could not record it:
// "The data file was changed and its copy kept in COPY; recording the values
// in SETTINGS failed: REASON" (without a copy: "The data file was changed;
// recording ...").
std::string partlyDone(const std::string& copy, const std::string& settingsFile,
                       const std::string& reason);

// A command refused for want of rights, when running as administrator
// would let it through (Windows): the question after the error box, and
// why it was still not done. Each ends where the error box adds the stop.
inline constexpr const char* ElevationQuestion =
    "Only an administrator may change this data file. Do the same again as administrator? "
    "Windows will ask you to allow it.";
inline constexpr const char* ElevationCancelled =
    "Nothing was changed: running as administrator was not allowed";
// "Nothing was changed: system error 1223 kept the program from running as administrator"
std::string elevationFailed(unsigned long systemError);
// The run as administrator ended without saying why (it crashed, or was
// ended): "The program run as administrator stopped with status 0xC0000005;
// the data file may be partly changed"
std::string elevatedRunStopped(unsigned long status);

// The system refused to make a window (it is out of resources).
inline constexpr const char* WindowNotCreated = "The window could not be created";
inline constexpr const char* AboutBoxNotCreated = "The About box could not be created";

// Shown for a failure that carries no text of its own.
inline constexpr const char* UnexpectedError = "Unexpected error";
// Memory ran out in the middle of a command.
inline constexpr const char* OutOfMemory = "Out of memory";

// The splash picture: "Unable to read the splash picture: %s" with the
// decoder's reason (libjpeg's own message).
std::string splashPictureUnreadable(const std::string& reason);

// A file that does not look like an object data file: "PATH does not look
// like an object data file: REASON", REASON being one of the two below.
// A warning only: the file is used as asked.
std::string unlikeDataFileWarning(const std::string& path, const std::string& reason);
std::string unlikeDataFileSize(uint32_t records);  // "its header counts 12 records, ..."
std::string unlikeDataFileCodes(uint32_t strange, uint32_t records);
// The windows' warning box when such a file is picked.
std::string unlikeDataFilePicked(const std::string& reason);

// set with no category and no --flash.
inline constexpr const char* NothingToSet = "nothing to set: name a CATEGORY=FEET or --flash";

}  // namespace cvt::text

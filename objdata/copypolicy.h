#pragma once
// The copy's policy, for the commands: which records and places a data file
// is known by, which copy is its copy, where a new one goes and what its
// origin is.

#include "objdata/backup.h"
#include "platform/datafile.h"
#include "platform/folderlock.h"
#include "platform/identity.h"
#include "settings/cvtkini.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cvt {

// A data file as the settings' records know it.
struct KnownFile {
    platform::FileIdentity identity;
    std::string recordNumber;  // the number its records in the settings carry
    BackupPlaces copyPlaces;
};

// Throws "no data file" for an empty path.
KnownFile knownFile(const std::string& path, const SettingsWriter& settings);

// Whether `copy` is the file `now` before this program's changes: a
// regular file's bytes of the same size, the same everywhere but the fields
// this program writes (objdata/writtenfields.h), as the copy's own records
// place them. A patch or a reinstall changes other bytes too, and putting
// such a copy back would undo it.
bool copyFits(std::span<const unsigned char> now, std::span<const unsigned char> copy);

// What stands at the places for a file's copy, judged against the file's
// bytes now.
struct CopyJudgement {
    // The copy: a regular file that fits; where two do, the one the record
    // was written for.
    std::optional<CopyInfo> fitting;
    std::string fittingBytes;
    // This program's copy that no longer fits: the record was written for
    // its bytes (or, with a record of an earlier version, it is the first
    // regular file, of the file's size). The game changed the file since.
    std::optional<CopyInfo> stale;
    std::string staleBytes;
    // The first thing at a copy's place that is neither (a folder, a file
    // by hand, a copy of another version): never taken, never touched.
    std::optional<std::string> other;
};
CopyJudgement judgeCopies(const KnownFile& file, const SettingsWriter& settings,
                          std::span<const unsigned char> now);

// The copy there is of the file, as the command line's show and the
// windows ask: the fitting copy, else this program's stale one; nothing
// when the data file cannot be read.
std::optional<CopyInfo> copyOf(const KnownFile& file, const SettingsWriter& settings,
                               const std::string& dataFilePath);

// What a copy taken now holds: the game's own values only while nothing
// says this program has stored into the file.
CopyInfo originOfCopyTakenNow(const KnownFile& file, const SettingsWriter& settings,
                              std::span<const unsigned char> now);

// One run at a time, per settings folder, reads the records and writes
// them back, held until the end of the command: two runs that each read
// the records, then wrote them back whole, would each drop what the other
// wrote. A lock on the folder (platform/folderlock.h), which the system
// drops with the process, so a killed run leaves nothing held. Where the
// folder is not there and cannot be made, nothing is locked (nothing can
// be recorded there either). Another run holding it for long: UserError.
class RecordsLock {
public:
    explicit RecordsLock(const SettingsWriter& settings);
    ~RecordsLock();
    RecordsLock(const RecordsLock&) = delete;
    RecordsLock& operator=(const RecordsLock&) = delete;

private:
    std::unique_ptr<platform::FolderLock> lock_;
};

// Keeps `now` as the file's copy: in place of this program's stale copy
// (judged so by `copies`), once the new bytes are on the disk; else where a
// first copy goes (keepBackup), never in place of anything. The path kept,
// or why none could be.
KeepOutcome keepCopy(const KnownFile& file, const std::string& dataFilePath,
                     const SettingsWriter& settings, const CopyJudgement& copies,
                     std::span<const unsigned char> now);

// Whether new files may be made in the data file's folder now.
bool dataFolderWritable(const std::string& dataFilePath);

// Where keepBackup would put a first copy now: beside the file when its
// folder may be written, else in the settings folder.
std::string wouldKeepAt(const BackupPlaces& places, const std::string& dataFilePath);

// Whether either place for a copy can be written now.
bool copyCouldBeKept(const std::string& dataFilePath, const std::string& settingsFolder);

// The whole file as it is now, for a copy. Bytes lost while being copied
// (they read as zeros), or a file that changed size, would make a copy that
// puts zeros into the game on Restore: such a read fails.
std::vector<unsigned char> wholeFile(platform::DataFile& file);

// The whole data file, only read (never opened for writing); read twice
// and compared, as a file that changes while it is read must not become a
// copy. Throws FileError as DataFile does, UserError when it changed.
std::vector<unsigned char> readWholeDataFile(const std::string& path);

// The settings file's path, for messages.
std::string settingsPath(const SettingsWriter& settings);

}  // namespace cvt

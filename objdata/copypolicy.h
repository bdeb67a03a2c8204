#pragma once
// The copy's policy, for the commands: which records and places a data file
// is known by, which copy is its copy, where a new one goes and what its
// origin is.

#include "objdata/backup.h"
#include "platform/datafile.h"
#include "platform/identity.h"
#include "settings/cvtkini.h"

#include <optional>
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

// The copy there is of the file, with what its record says of it.
std::optional<CopyInfo> copyOf(const KnownFile& file, const SettingsWriter& settings);

// What a copy taken now holds: the game's own values only while nothing
// says this program has changed the file.
CopyInfo originOfCopyTakenNow(const KnownFile& file, const SettingsWriter& settings);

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

// The settings file's path, for messages.
std::string settingsPath(const SettingsWriter& settings);

}  // namespace cvt

#pragma once
// The copy of a data file that Restore puts back, and what is known of where
// it came from.
//
// It lives beside the data file, named after it with ".original" added
// ("objdat.dat.original"): where a player looks for it, and a name the open
// dialog's "*dat.dat" never offers. When that folder cannot be written (a
// game installed for all users) it goes to the settings folder, with a
// number from the data file's identity (platform/identity.h) in its name,
// so that copies of two installs never meet and every spelling of one file
// finds the same copy: "objdat.dat.1f0c9a3b5d7e2468.original".
//
// The copy is the file's bytes and nothing else. Its origin is recorded in
// the settings file (objdata/remembered.h): taken before this program first
// changed the file, it is the game's own values; taken after (an earlier
// version kept none, or a change went ahead without one), it is the file as
// found on that day. A copy with no record is only ever called the latter.

#include "platform/identity.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cvt {

inline constexpr const char* BackupSuffix = ".original";

enum class CopyOrigin { GameOwn, AsFound };

struct CopyInfo {
    std::string path;
    CopyOrigin origin = CopyOrigin::AsFound;
    std::string foundOn;   // YYYY-MM-DD, for AsFound
    bool keptNow = false;  // the command that returns it kept it
};

// "the game's own values" / "the data file as found on 2026-12-16"
std::string describeCopy(const CopyInfo& copy);

// 16 hex digits for an identity: stable across runs, systems and versions.
std::string identityNumber(const platform::FileIdentity& identity);

struct BackupPlaces {
    std::string beside;      // in the data file's folder
    std::string inSettings;  // in the settings folder; empty when there is none
    // Where earlier versions kept it in the settings folder: numbered by the
    // spelling of the path they were given, which still names this file.
    std::vector<std::string> earlier;
};

// `settingsFolder` ends with a separator, or is empty for none. `spelling`
// is the path as given, for the earlier names.
BackupPlaces backupPlaces(const platform::FileIdentity& identity, const std::string& spelling,
                          const std::string& settingsFolder);
BackupPlaces backupPlaces(const std::string& dataFilePath, const std::string& settingsFolder);

// The copy to restore from: the first place where anything has the name.
std::optional<std::string> existingBackup(const BackupPlaces& places);

// Keeps `currentBytes()` as the copy: beside the data file, else in the
// settings folder (made when missing). Never replaces a file. The path kept,
// or why none could be: one of the text::NoCopy... reasons.
struct KeepOutcome {
    std::string path;
    const char* whyNot = nullptr;
};
KeepOutcome keepBackup(const BackupPlaces& places, const std::string& dataFilePath,
                       const std::string& settingsFolder,
                       const std::function<std::vector<unsigned char>()>& currentBytes) noexcept;

// Today's local date, and a file's last change, as YYYY-MM-DD (empty when
// it cannot be told).
std::string todaysDate();
std::string changedOnDate(const std::string& path);

}  // namespace cvt

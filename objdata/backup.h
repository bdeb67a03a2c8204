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
// found on that day; taken because the game changed the file since the
// last copy, it is the file as found that day after the game changed it.
// A copy with no record is only ever called the game's own values while
// nothing says this program changed the file.
//
// Only a regular file of the data file's size whose bytes outside the
// fields this program writes are the data file's is its copy. Anything else
// with a copy's name is left alone: never taken for a copy, never replaced
// or removed, unless it is the copy the record was written for and the game
// has changed the file since (then a new copy takes its place once the new
// one is on the disk).

#include "platform/identity.h"

#include <functional>
#include <optional>
#include <span>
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
    // Kept because the game changed the file since the copy before it.
    bool afterGameChanged = false;
    // A number of the copy's bytes (contentNumber()), when they were read:
    // the record names it, so a record never speaks for other bytes.
    std::string contentNumber;
};

// 16 hex digits for a file's bytes.
std::string contentNumber(std::span<const unsigned char> bytes);

// "the game's own values" / "the data file as found on 2026-12-16" / "the
// data file as found on 2026-12-16, after the game changed it"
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

// Keeps `bytes` as the copy: beside the data file, else in the settings
// folder (made when missing), skipping a place left empty in `places`.
// Never replaces anything: a name already taken is tried no further. The
// path kept, or why none could be: one of the text::NoCopy... reasons.
struct KeepOutcome {
    std::string path;
    const char* whyNot = nullptr;
};
KeepOutcome keepBackup(const BackupPlaces& places, const std::string& dataFilePath,
                       const std::string& settingsFolder,
                       std::span<const unsigned char> bytes) noexcept;

// Today's local date, and a file's last change, as YYYY-MM-DD (empty when
// it cannot be told).
std::string todaysDate();
std::string changedOnDate(const std::string& path);

}  // namespace cvt

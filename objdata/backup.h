#pragma once
// The copy of a data file as it was before this program first changed it,
// so that Restore can put the game's own values back.
//
// It lives beside the data file, named after it with ".original" added
// ("objdat.dat.original"): where a player looks for it, and a name the open
// dialog's "*dat.dat" never offers. When that folder cannot be written (a
// game installed for all users) it goes to the settings folder, with a
// number from the data file's full path in its name, so that copies of two
// installs never meet: "objdat.dat.1f0c9a3b5d7e2468.original".

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cvt {

inline constexpr const char* BackupSuffix = ".original";

struct BackupPlaces {
    std::string beside;      // in the data file's folder
    std::string inSettings;  // in the settings folder; empty when there is none
};

// `settingsFolder` ends with a separator, or is empty for none.
BackupPlaces backupPlaces(const std::string& dataFilePath, const std::string& settingsFolder);

// The backup to restore from: the first place where anything has the name.
std::optional<std::string> existingBackup(const BackupPlaces& places);

// Unless a backup already exists in either place, keeps the data file's
// bytes as `currentBytes` gives them (asked for only then): beside the data
// file, else in the settings folder (made when missing). Never throws and
// never replaces a file; a copy that cannot be kept anywhere is simply not
// kept.
void keepBackup(const std::string& dataFilePath, const std::string& settingsFolder,
                const std::function<std::vector<unsigned char>()>& currentBytes) noexcept;

}  // namespace cvt

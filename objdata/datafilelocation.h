#pragma once
// Finding the object data file when the welcome window is shown: the
// remembered location in the settings file, a check that the game's
// "objdat.dat" is there, and otherwise the user's choice, remembered for
// the next run.

#include "settings/cvtkini.h"

#include <functional>
#include "platform/fileio.h"

#include <optional>
#include <string>

namespace cvt {

inline constexpr const char* DataFileName = "objdat.dat";

// Everything up to and including the last directory separator (on Windows
// the last "\", ":" or "/"); empty when there is none.
using platform::directoryPart;

// The path of a regular file in `directory` (empty: the current directory)
// whose name is "objdat.dat" in any case, as the directory spells it.
std::optional<std::string> findDataFileIn(const std::string& directory);

struct DataFileChoice {
    std::string path;        // the data file to edit; empty when none is known
    bool cancelled = false;  // the user cancelled the question
};

// Asks the user for a file; nullopt when cancelled.
using PickFile = std::function<std::optional<std::string>()>;

// The data file named on the command line ("corvtune PATH") for this run:
// the next locateDataFile takes it, made absolute, instead of the
// remembered one or a question, and remembers it as it remembers a pick.
void setCommandLineDataFile(const std::string& path);

// Reads `startdir`; when its directory holds no "objdat.dat", asks with
// `pickFile`, makes the picked file writable by its owner (a failure there
// is ignored) and stores its path. On a first run, with nothing stored, a
// data file in the current directory is taken and stored without asking.
// The result is the stored path, or the per-user copy Windows keeps of it
// for the game (platform::fileTheGameReads), which the game really reads.
// Throws UserError when the settings file refuses the write; nothing is
// chosen then.
DataFileChoice locateDataFile(const IniStore& ini, const PickFile& pickFile);

// The main window's "Open": asks with `pickFile`; a picked file is made
// writable by its owner (a failure there is ignored) and stored as
// `startdir`. Returns the file to edit (as locateDataFile), or nullopt when
// the user cancelled, which changes nothing. Throws UserError when the settings file refuses
// the write; nothing is chosen then.
std::optional<std::string> chooseDataFile(const IniStore& ini, const PickFile& pickFile);

// The file the commands edit for a chosen one: the per-user copy Windows
// keeps of it for the game where there is one, else the file itself. Every
// way of choosing (the welcome window, Open, the command line) goes through
// it, so they all edit what the game reads.
std::string dataFileToEdit(const std::string& chosen);

}  // namespace cvt

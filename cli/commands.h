#pragma once
// The commands a parsed command line runs, over the core's Save, option
// and Restore. Each returns the exit status and lets the core's UserError
// through.

#include "cli/console.h"
#include "cli/parse.h"
#include "settings/cvtkini.h"

#include <optional>
#include <string>

namespace cvt::cli {

// The data file a command works on: the one named, else the remembered
// one; the file the game reads for it. `subject` is set to the file as
// known so far, so a failure can name it.
std::string dataFileFor(const std::optional<std::string>& given, const IniStore& settings,
                        std::string& subject);

// Remembers `path` (absolute) as the data file.
void runUse(const std::string& path, Console& console, const IniStore& settings);
int runShow(const Parsed& p, const std::string& dataFile, Console& console,
            const IniStore& settings);
// set: the categories given and, with --flash, the impact flashes.
int runSet(const Parsed& p, const std::string& dataFile, Console& console,
           const IniStore& settings);
// Asks first unless given --yes; the caller has made sure one of the two
// can happen.
int runRestore(const Parsed& p, const std::string& dataFile, Console& console,
               const IniStore& settings);
// Asks before it replaces a copy, unless given --yes; the caller has made
// sure one of the two can happen.
int runKeepCopy(const Parsed& p, const std::string& dataFile, Console& console,
                const IniStore& settings);

// preset list/show/save/delete/export/import; the presets live beside the
// settings file.
int runPreset(const Parsed& p, Console& console, const IniStore& settings);

}  // namespace cvt::cli

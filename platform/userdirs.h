#pragma once
// The user's own folders, for what the program's folder cannot keep: an
// installed program sits in a system folder no user may write to.

#include <string>

namespace cvt::platform {

// True when the current user may create files in `directory` (permissions
// and a read-only mount both count).
bool directoryWritable(const std::string& directory);

// The user's configuration folder, from the given values of XDG_CONFIG_HOME
// and HOME (either may be null): XDG_CONFIG_HOME when it is an absolute path
// that is not a file, else HOME's ".config". With no usable HOME, the
// account's home folder. No trailing "/".
std::string configHome(const char* xdgConfigHome, const char* home);

// The folder this program keeps its settings in when they cannot live
// beside it, with a trailing separator: on Windows "Corvtune\" in the
// roaming application data folder, elsewhere "corvtune/" in configHome() of
// the current environment.
std::string userSettingsDirectory();

// Creates `directory` and any missing parents, new ones readable by their
// owner alone. True when it exists as a directory afterwards.
bool makeDirectories(const std::string& directory);

}  // namespace cvt::platform

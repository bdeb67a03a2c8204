#pragma once
// The user's own folders, for what the program's folder cannot keep: an
// installed program sits in a system folder, and a settings file there would
// differ between an elevated (or root) run and a normal one.

#include <string>
#include <vector>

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
// the current environment; but for a run as root where that belongs to
// another user (see belongsToAnotherUser), "corvtune/" in root's own
// ".config".
std::string userSettingsDirectory();

// True for a run as root when `path`, or the nearest folder above it that
// exists, is owned by another user: sudo keeps the user's HOME or runs a
// portable copy of theirs. Such a run never creates or replaces anything
// there, as the user's own later runs could then not replace or remove it.
// Always false on Windows, where an elevated run is still the same user.
bool belongsToAnotherUser(const std::string& path);

// Creates `directory` and any missing parents, new ones readable by their
// owner alone, each synced into its parent. True when it exists as a
// directory afterwards and every folder made here is on the disk.
bool makeDirectories(const std::string& directory);

// What decides whether the settings may be kept beside the program.
struct ProgramFolder {
    std::string path;           // with a trailing separator
    bool writable = false;      // this run may create files there
    bool elevatedOnly = false;  // Windows: only because this run is elevated
    bool installPrefix = false; // POSIX: the bin folder of an install prefix
    bool anotherUsers = false;  // POSIX: a run as root, the folder another user's
};

// The running program's folder, as the settings rule sees it.
ProgramFolder programFolder();

// The system and install locations, by their paths: on Windows both
// Program Files folders and the Windows folder, elsewhere /usr and /opt.
std::vector<std::string> systemFolders();

// True when `folder` is one of `systemFolders` or lies inside one (names
// compared as the system compares them).
bool isSystemLocation(const std::string& folder, const std::vector<std::string>& systemFolders);

// True for a folder named "bin" or "sbin" beside a "share" folder: where an
// install prefix keeps its programs (/usr/local/bin, ~/.local/bin after
// cmake --install). Always false on Windows.
bool isInstallPrefixBin(const std::string& folder);

}  // namespace cvt::platform

#pragma once
// Our stand-ins for the file functions the program needs: test that a file
// exists, clear a file's attributes, find the program's directory, list a
// directory, and replace a small file atomically. The data file has an
// interface of its own (platform/datafile.h).
//
// One interface for every system: the POSIX implementation lives in
// platform/posix/, the Windows one in platform/win/, and the build picks
// one. Paths are UTF-8 on both.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cvt::platform {

// True when `path` names a regular file (following symbolic links); never
// for a directory or a device.
bool fileExists(const std::string& path);

// Makes a file the user picked writable: on POSIX gives the owner write
// permission, leaving every other bit alone; on Windows sets the attributes
// to none at all (read-only, hidden, system and archive cleared). Returns
// false on failure; callers may ignore it.
bool clearAttributes(const std::string& path);

// The running executable's full path; empty when the system cannot tell.
std::string executablePath();

// Directory of the running executable, ending with the system's separator.
std::string executableDirectory();

// The characters after which a path's file name starts: "/" on POSIX; on
// Windows "\", ":" (a drive with no folder, "D:objdat.dat") and "/".
std::string_view directorySeparators();

// Everything up to and including the last directory separator; empty when
// there is none.
inline std::string directoryPart(const std::string& path)
{
    const auto sep = path.find_last_of(directorySeparators());
    return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

// The names in `directory` ("" for the current directory; a trailing
// separator is allowed), "." and ".." left out. Empty when it cannot be read.
std::vector<std::string> directoryEntries(const std::string& directory);

// `path` made absolute against the current directory; unchanged when that
// is unknown.
std::string absolutePath(const std::string& path);

// Replaces the contents of `path` with `data` so that a reader sees either
// the old file or the new one, never a mix: the data goes to a temporary
// file beside it, which is flushed to disk and renamed over the old one. A
// symbolic link stays a link and the file it leads to is replaced. An
// existing file keeps its permission bits (and, where allowed, its owner); a
// new one gets the mode the process's umask gives. A file without write
// permission is refused, for root too. Returns true only when the new
// contents and their name are on the disk. Returns false on any failure:
// before the rename the old file is untouched; when only the folder's sync
// after it failed, the new contents are in place but a power cut may still
// bring back the old ones. On Windows, where a rename cannot replace
// a file another program holds open, the replace is tried again for up to a
// second and then the file is rewritten in place (room made first, the old
// bytes put back when a write fails); only a crash or a power cut during
// that rewrite can leave it half written.
bool replaceFileContents(const std::string& path, const std::string& data);

// Reads a whole file. Returns false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& out);

}  // namespace cvt::platform

#pragma once
// The one name of a data file, whatever spelling reaches it. What the
// program remembers about a data file (its copy, the values saved into it,
// whether this program has changed it) hangs on this name.
//
// It is the file's canonical final path, as the system itself resolves the
// spelling: every link followed, the file's own included, and ".." taken
// after the links before it, as the system takes it (on POSIX
// "link/../objdat.dat" is in the link target's parent; on Windows the
// system takes ".." by the text before it looks at links, and so does
// this). On Windows the names are the long ones, in their stored case, and
// compared without case, as the file system compares.
//
// A path, not the file's number on its volume, is the name: the game's
// updater replaces objdat.dat with a new file at the same place, and the
// copy and the saved values must still belong to it; a path also stays the
// same across runs, versions and reboots, which a file number on some file
// systems does not. The file's number is kept beside it only to recognise
// a second name of the same file (a hard link, as mod managers deploy):
// objdata/remembered.h maps such a name to the path the settings know.

#include <string>

namespace cvt::platform {

struct FileIdentity {
    // The canonical spelling, for showing and for names built from it
    // ("C:\Games\CV3D\objdat.dat", "/home/p/.local/share/Steam/.../objdat.dat").
    std::string path;
    // What two identities are compared by: `path` itself on POSIX, where
    // names differ by case; upper-cased on Windows.
    std::string key;
    // The file's number on its volume while it is there ("device:inode",
    // on Windows volume serial and file index); empty when it cannot be
    // told. Two identities with one number are one file now.
    std::string fileNumber;
};

// Never fails: a file that is not there resolves its folder and keeps its
// name; a folder that cannot be resolved either (missing, no access) keeps
// the absolute spelling with "." and ".." taken out by their text alone.
FileIdentity fileIdentity(const std::string& path);

}  // namespace cvt::platform

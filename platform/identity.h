#pragma once
// The one name of a data file, whatever spelling reached it. What the
// program remembers about a data file (its copy, the values saved into it,
// whether this program has changed it) hangs on this name.
//
// It is the file's canonical final path: the folder with every link,
// "." and ".." resolved, plus the file's own name (on Windows its long name,
// and compared without case, as the file system compares). A volume and
// file id would name the file, not the place: the game's patcher replaces
// objdat.dat with a new file at the same place, and the copy and the saved
// values must still belong to it. A path is also the same across runs,
// versions and reboots, which a file id on some file systems is not.

#include <string>

namespace cvt::platform {

struct FileIdentity {
    // The canonical spelling, for showing and for names built from it
    // ("C:\Games\CV3D\objdat.dat", "/home/p/.local/share/Steam/.../objdat.dat").
    std::string path;
    // What two identities are compared by: `path` itself on POSIX, where
    // names differ by case; upper-cased on Windows.
    std::string key;
};

// Never fails: a folder that cannot be resolved (missing, no access) keeps
// the absolute spelling with "." and ".." taken out by their text alone.
FileIdentity fileIdentity(const std::string& path);

}  // namespace cvt::platform

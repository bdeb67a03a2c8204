#pragma once
// The file an old game really reads. Windows keeps, for a program run
// without elevation and without a manifest (an old 32-bit game), a per-user
// copy of each file it wrote in a protected folder (Program Files, the
// Windows folder, ProgramData) under %LOCALAPPDATA%\VirtualStore, and from
// then on gives that program the copy. Editing the original then changes
// nothing the player sees.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cvt::platform {

enum class PathKind { Missing, File, Directory, Link };

// The virtual copy of `path` under `virtualStore` (the VirtualStore folder
// itself) when `path` lies in one of `virtualizedFolders` and `kindOf` says
// the copy is a plain file: "C:\Program Files (x86)\CV3D\objdat.dat" maps to
// "<virtualStore>\Program Files (x86)\CV3D\objdat.dat". Folders are matched
// without regard to case, on the same drive. A copy that is a folder or a
// link, or that cannot be looked at, is no copy. Pure: it looks only
// through `kindOf`.
std::optional<std::string> virtualStoreCopy(const std::string& path,
                                            const std::vector<std::string>& virtualizedFolders,
                                            const std::string& virtualStore,
                                            const std::function<PathKind(const std::string&)>& kindOf);

// The same for this user on this system: the file the game reads in place
// of `path`, if Windows keeps one. Never one elsewhere than on Windows.
std::optional<std::string> fileTheGameReads(const std::string& path);

}  // namespace cvt::platform

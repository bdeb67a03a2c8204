#pragma once
// What keeping a copy of the data file needs from the system: what a name
// is, and making a file that appears whole or not at all and never takes the
// place of one already there. POSIX and Windows halves in platform/*/.

#include <span>
#include <string>

namespace cvt::platform {

enum class EntryKind {
    Missing,  // nothing has that name
    File,     // a regular file (symbolic links followed)
    Other,    // a folder, a device, a link leading nowhere, ...
};
EntryKind entryKind(const std::string& path);

// Makes the file `path` hold `data`, unless something already has that
// name. The bytes go to a temporary name beside it, get the permission bits
// of `modelPath`, are flushed to the disk and are then moved to `path`
// without replacing anything: a reader never finds a part of them under
// `path`. Returns false on any failure, with nothing left under either name.
bool createFileOnce(const std::string& path, std::span<const unsigned char> data,
                    const std::string& modelPath);

}  // namespace cvt::platform

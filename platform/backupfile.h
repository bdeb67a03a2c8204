#pragma once
// What keeping a copy of the data file needs from the system: what a name
// is, and making a file that appears whole or not at all and never takes the
// place of one already there. POSIX and Windows halves in platform/*/.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace cvt::platform {

enum class EntryKind {
    Missing,  // nothing has that name
    File,     // a regular file (symbolic links followed)
    Other,    // a folder, a device, a link leading nowhere, ...
};
EntryKind entryKind(const std::string& path);

// When the file's bytes last changed, in seconds since 1970 (UTC); nothing
// when it cannot be told.
std::optional<int64_t> lastChangeTime(const std::string& path);

// Makes the file `path` hold `data`, unless something already has that
// name. The bytes go to a file beside it with no name yet (or, where the
// system has none such, a temporary name), get the permission bits of
// `modelPath`, are flushed to the disk and are then given the name `path`
// without replacing anything: a reader never finds a part of them under
// `path`. Created only once the name, too, is on the disk (the folder's
// sync after the naming included); anything but Created leaves nothing
// under either name.
enum class CreateResult {
    Created,
    Exists,    // something has that name already
    Refused,   // the folder may not be written (rights, a read-only mount)
    DiskFull,  // no room for the bytes
    Failed,    // any other failure
};
CreateResult createFileOnce(const std::string& path, std::span<const unsigned char> data,
                            const std::string& modelPath);

// Removes the file `path` (not a folder); false when it cannot.
bool removeFile(const std::string& path);

}  // namespace cvt::platform

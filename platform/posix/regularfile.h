#pragma once
// Opening a file by name only once it is known to be a regular file: opening
// a device can have effects by itself. Only platform/posix/ includes it.

#include "platform/posix/posixfile.h"

#include <string>
#include <sys/stat.h>

namespace cvt::platform {

// Opens `path` with `accessFlags` (O_RDONLY or O_RDWR) after learning through
// a descriptor that can neither read nor write that it names a regular file,
// and, when writing, one that someone may write. Throws the data file's
// failures; `probed`, when given, receives the status of the file opened.
FileHandle openRegularFile(const std::string& path, int accessFlags, struct stat* probed = nullptr);

}  // namespace cvt::platform

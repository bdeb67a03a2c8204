#pragma once
// Names of devices rather than files. Opening one has effects of its own
// (a pipe's server sees a client connect, a console or a disk is taken), so
// no file function here opens a path that names one; every open of a file
// the user named also checks afterwards that it got a disk file.

#include <string>

namespace cvt::platform::win {

// True when `path` is in a device namespace or names a device:
// - "\\.\anything" and "\\?\anything" but a drive's folder ("\\?\C:\..."),
//   a share ("\\?\UNC\server\share\...") or a folder of a volume
//   ("\\?\Volume{...}\..."), in any mix of "\" and "/" the system accepts,
//   and the same after "\??\";
// - a pipe or mailslot of any host ("\\host\pipe\...", "\\host\mailslot\...");
// - a reserved name as the last part ("CON", "nul.dat", "C:\game\COM1 .txt",
//   "CONIN$"), which Windows turns into "\\.\NAME".
bool isDevicePath(const std::wstring& path);

}  // namespace cvt::platform::win

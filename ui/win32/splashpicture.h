#pragma once
// The splash picture: the JPEG stored in the executable's resources,
// decoded by the Windows Imaging Component straight to the size it is shown
// at, so the full-size picture never stays in memory.

#include <windows.h>

#include <string>

namespace cvt::win {

// A 32-bit bitmap of exactly width × height, the picture stretched to it
// without keeping its aspect ratio. Throws UserError with the decoder's
// reason when the picture cannot be read.
HBITMAP loadSplashPicture(int width, int height);
// The same from JPEG (or any picture) bytes in memory.
HBITMAP decodePicture(const void* bytes, size_t size, int width, int height);

}  // namespace cvt::win

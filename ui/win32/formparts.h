#pragma once
// What the files of the Form class share among themselves: the ids of the
// controls and the text of a window. Only ui/win32/form*.cpp include it.

#include <windows.h>

#include <cstddef>
#include <string>

namespace cvt::win::formparts {

// The id of the control at `index` in the window's description; k > 0 for
// its further windows.
int idOf(size_t index, int k = 0);

std::wstring windowText(HWND w);

}  // namespace cvt::win::formparts

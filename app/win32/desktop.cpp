#include "app/win32/desktop.h"

#include <windows.h>

namespace cvt::app {

bool desktopUsable()
{
    USEROBJECTFLAGS flags{};
    if (HWINSTA station = ::GetProcessWindowStation();
        station && ::GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr)
        && !(flags.dwFlags & WSF_VISIBLE))
        return false;
    // Wine without a display reports a visible station and then has no
    // driver to make a window with: a hidden one made here tells.
    HWND probe = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
    if (!probe)
        return false;
    ::DestroyWindow(probe);
    return true;
}

}  // namespace cvt::app

// corvtune.exe: the splash, then the welcome window, then the main window;
// the program ends when termination is requested.

#include "ui/win32/application.h"
#include "ui/win32/startup.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    cvt::win::initApplication(instance);
    cvt::win::Windows windows = cvt::win::createWindows();
    return cvt::win::runMessageLoop();
}

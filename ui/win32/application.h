#pragma once
// What the whole Windows program shares: the application window that owns
// every form and carries the application title on the taskbar, DPI and
// font helpers, the message loop and the end of the program.

#include "ui/description/layout.h"

#include <windows.h>

namespace cvt::win {

// Registers the window classes and creates the application window; call
// once, before the first form.
void initApplication(HINSTANCE instance);
HINSTANCE instance();
// The hidden owner of every form. Its title, the application title, is what
// the taskbar shows, as the forms themselves are owned windows.
HWND applicationWindow();

// Runs until termination is requested; returns the exit code, 0.
int runMessageLoop();
// Ends the message loop once the running handler has returned.
void requestTermination();
bool terminationRequested();
void resetTerminationRequest();
// Handles what is waiting without blocking (tests, start-up).
void processPendingMessages();

// The dots per inch of the monitor the window is on (96 at 100 %).
int dpiOf(HWND window);
inline int scaled(int designPixels, int dpi)
{
    return MulDiv(designPixels, dpi, 96);
}
RECT scaled(const layout::Rect& r, int dpi);

// A font as described, at the given DPI. The caller owns it.
HFONT createFont(const layout::Font& font, int dpi);
COLORREF colourOf(const layout::Colour& colour);
inline COLORREF rgbOf(const layout::Rgb& rgb)
{
    return RGB(rgb.r, rgb.g, rgb.b);
}

// The program's icon at the given size, from the executable's resources.
HICON programIcon(int size);

}  // namespace cvt::win

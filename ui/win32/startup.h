#pragma once
// Start-up: the three windows, created and wired in their order, with only
// the splash shown. The program's entry and the window tests run the same
// sequence.

#include "settings/cvtkini.h"
#include "ui/win32/cvtk1.h"
#include "ui/win32/cvtk2.h"
#include "ui/win32/cvtk3a.h"

#include <memory>

namespace cvt::win {

// The windows live from start-up to the end; the main window uses the
// welcome window's settings store, so it goes first.
struct Windows {
    std::unique_ptr<TForm3> Form3;
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
};

// Shows the window and paints it and its children before returning.
void paintNow(Form& form);

// Creates Form3, Form1, Form2 in this order and shows the splash, painted
// before the other two are built. Without `withPicture` the splash stays
// plain (tests that do not look at it).
Windows createWindows(IniStore cvtkini = IniStore(), bool withPicture = true);

}  // namespace cvt::win

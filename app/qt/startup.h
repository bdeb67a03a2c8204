#pragma once
// Start-up: the application's settings and the three windows, created and
// wired in their order, with only the splash shown. main() and the window
// tests run the same sequence.

#include "app/qt/cvtk3a.h"
#include "settings/cvtkini.h"
#include "ui/qt/cvtk1.h"
#include "ui/qt/cvtk2.h"

#include <QImage>

#include <memory>

class QApplication;

namespace cvt::app {

// Title, look, and an end only on request: hiding the last window does
// not end the program.
void configureApplication(QApplication& app);

// The windows live from start-up to the end; the main window uses the
// welcome window's settings store, so it goes first.
struct Windows {
    std::unique_ptr<TForm3> Form3;
    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TForm2> Form2;
};

// Creates Form3, Form1, Form2 in this order and shows the splash.
Windows createWindows(IniStore cvtkini = IniStore(), QImage splashPicture = {});

}  // namespace cvt::app

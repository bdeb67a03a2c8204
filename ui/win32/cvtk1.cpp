#include "ui/win32/cvtk1.h"

#include "ui/win32/application.h"
#include "ui/win32/cvtk2.h"
#include "ui/win32/errorbox.h"
#include "ui/win32/wintext.h"

#include <string_view>

using cvt::win::runHandler;
namespace layout = cvt::layout;

TForm1::TForm1(cvt::IniStore store)
    : Form(layout::Form1),
      cvtkini(std::move(store)),
      flowWindow_(*this,
                  [this](const cvt::flows::DataFileView& view) {
                      if (form2_)
                          form2_->showValues(view);
                  }),
      flows_(flowWindow_, cvtkini)
{
    create();
    Button5 = control("Button5");
    Memo1 = control("Memo1");
}

void TForm1::onShown()
{
    // First in the tab order, so it has the focus.
    SetFocus(Button5);
    FormShow();
}

// Settles the data file for the rest of the run: the remembered one when
// its directory still holds the game's file, else the user's pick. A
// cancelled pick ends the program once this handler is done.
void TForm1::FormShow()
{
    runHandler([&] {
        if (!flows_.findDataFile())
            cvt::win::requestTermination();
    });
}

// The main window comes up before this one goes, so the activation passes
// straight from one to the other rather than through the hidden owner;
// both happen before anything is drawn.
void TForm1::Button5Click()
{
    runHandler([&] {
        if (form2_)
            form2_->show();
        hide();
    });
}

void TForm1::onControl(const layout::Control& c, int code)
{
    if (std::string_view(c.name) == "Button5" && code == BN_CLICKED)
        Button5Click();
}

// The splash is gone and the main window not yet shown: closing this window
// would leave the program running with nothing on screen, so it ends it.
void TForm1::onClose()
{
    runHandler([] { cvt::win::requestTermination(); });
}

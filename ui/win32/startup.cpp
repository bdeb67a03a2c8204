#include "ui/win32/startup.h"

#include "ui/win32/application.h"
#include "ui/win32/errorbox.h"
#include "ui/win32/splashpicture.h"

namespace cvt::win {

void paintNow(Form& form)
{
    ShowWindow(form.hwnd(), SW_SHOW);
    // The window and its children (the picture is one), now rather than
    // when the message loop gets to them.
    RedrawWindow(form.hwnd(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

Windows createWindows(IniStore cvtkini, bool withPicture)
{
    Windows w;
    // Decoded at the splash's size on this monitor. A damaged picture is
    // reported, and the splash comes up without it.
    HBITMAP picture = nullptr;
    if (withPicture)
        runHandler([&] {
            const int dpi = dpiOf(nullptr);
            picture = loadSplashPicture(scaled(layout::SplashClient.width, dpi),
                                        scaled(layout::SplashClient.height, dpi));
        });
    w.Form3 = std::make_unique<TForm3>(picture);
    // On screen and painted before the rest is built, as a splash should be.
    paintNow(*w.Form3);
    w.Form1 = std::make_unique<TForm1>(std::move(cvtkini));
    w.Form2 = std::make_unique<TForm2>(w.Form1->cvtkini);
    w.Form3->setWelcomeWindow(w.Form1.get());
    w.Form1->setMainWindow(w.Form2.get());
    return w;
}

}  // namespace cvt::win

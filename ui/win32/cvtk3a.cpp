#include "ui/win32/cvtk3a.h"

#include "ui/win32/cvtk1.h"
#include "ui/win32/errorbox.h"

using cvt::win::runHandler;
namespace layout = cvt::layout;

TForm3::TForm3(HBITMAP picture) : Form(layout::Form3), picture_(picture)
{
    create();
    SetTimer(hwnd(), Timer1, UINT(layout::SplashTimerMs), nullptr);
    timerRunning_ = true;
}

TForm3::~TForm3()
{
    if (picture_)
        DeleteObject(picture_);
}

void TForm3::onTimer(UINT_PTR id)
{
    if (id == Timer1)
        Timer1Timer();
}

void TForm3::Timer1Timer()
{
    runHandler([&] {
        // The splash goes first: shown first, the welcome window would
        // cover it unpainted for a moment. Showing it activates it.
        hide();
        if (form1_)
            form1_->show();
        // Nothing shows the picture again: give its memory back.
        if (picture_) {
            DeleteObject(picture_);
            picture_ = nullptr;
        }
        KillTimer(hwnd(), Timer1);
        timerRunning_ = false;
    });
}

// The picture fills the client area, stretched if the window's DPI changed
// after it was decoded.
void TForm3::paintClient(HDC dc)
{
    if (!picture_)
        return;
    RECT r;
    GetClientRect(control("Image1"), &r);
    BITMAP info{};
    GetObjectW(picture_, sizeof info, &info);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, picture_);
    if (info.bmWidth == r.right && info.bmHeight == r.bottom) {
        BitBlt(dc, 0, 0, r.right, r.bottom, source, 0, 0, SRCCOPY);
    } else {
        SetStretchBltMode(dc, HALFTONE);
        StretchBlt(dc, 0, 0, r.right, r.bottom, source, 0, 0, info.bmWidth, info.bmHeight,
                   SRCCOPY);
    }
    SelectObject(source, old);
    DeleteDC(source);
}

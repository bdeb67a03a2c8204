/*
 * Draws and runs a small popup window that paints its own band, texts and rule, with a real button
 * as its one child. The constructor builds the window, fonts and button, and layout() gives them
 * their size at the DPI read there. showModeless() starts the opening effect, which the timer then
 * advances through effectStep(); runModal() adds a message loop that ends when close() sets
 * closed_. Messages reach the object through the pointer windowProc() stores in the window.
 * close() only hides the window, which lives until the destructor.
 */
#include "ui/win32/aboutbox.h"

#include "common/errors.h"
#include "common/errortexts.h"
#include "common/windowtexts.h"
#include "corvversion.h"
#include "ui/description/layout.h"
#include "ui/win32/application.h"
#include "ui/win32/errorbox.h"
#include "ui/win32/wintext.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include <string>

namespace cvt::win {

namespace {

constexpr wchar_t AboutClass[] = L"CorvtuneAbout";
constexpr UINT_PTR EffectTimer = 1;
const auto& style = layout::AboutBox;

// Design sizes of the box's client area and its parts.
constexpr int Width = 470, CaptionHeight = 20, Margin = 16;

// Positions are design pixels from the top of the client area. paint() wraps the text within the
// height and clips what does not fit, so a longer text needs a larger height here.
struct Line {
    std::string text;
    int top, height;
    int font;  // 0 normal, 1 name, 2 hint
};
// Below the caption band; the description has two rows.
const Line Lines[] = {
    {text::AboutProductName, 34, 30, 1},
    {text::aboutVersionLine(CORV_VERSION), 70, 16, 0},
    {text::AboutDescription, 90, 30, 0},
    {text::AboutMakers, 136, 16, 0},
    {text::AboutWebHint, 156, 30, 2},
};
constexpr int RuleTop = 128, ButtonTop = 194, ButtonWidth = 75, ButtonHeight = 23, Height = 228;

}  // namespace

// The owner may be null: the box is then centred on the desktop and runModal() disables nothing.
AboutBox::AboutBox(HWND owner, int effectDelayMs) : owner_(owner), effectDelayMs_(effectDelayMs)
{
    // A window class belongs to the process, so later boxes must not register the name again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = windowProc;
        wc.hInstance = instance();
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = AboutClass;
        RegisterClassExW(&wc);
        registered = true;
    }
    dpi_ = dpiOf(owner);
    // Its own caption band in the client area, as the box draws every part
    // of itself.
    hwnd_ = CreateWindowExW(WS_EX_DLGMODALFRAME, AboutClass, widen(style.caption).c_str(),
                            WS_POPUP | WS_DLGFRAME, 0, 0, 10, 10, owner, nullptr, instance(),
                            this);
    // The destructor does not run after a throw here, so the fonts are made only once the window
    // exists.
    if (!hwnd_)
        throw UserError(text::AboutBoxNotCreated);
    font_ = createFont(layout::ControlFont, dpi_);
    nameFont_ = createFont(layout::AboutNameFont, dpi_);
    // The method layout() does not hide the namespace: a name before :: is looked up without
    // regard to functions.
    layout::Font hint = layout::ControlFont;
    hint.italic = true;
    hintFont_ = createFont(hint, dpi_);
    captionFont_ = createFont(layout::CaptionFont, dpi_);
    ok_ = CreateWindowExW(0, WC_BUTTONW, widen(text::AboutOk).c_str(),
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 10, 10,
                          hwnd_, reinterpret_cast<HMENU>(INT_PTR(IDOK)), instance(), nullptr);
    // The button uses the font without owning it, so font_ must outlive the button.
    SendMessageW(ok_, WM_SETFONT, WPARAM(font_), FALSE);
    layout();
}

AboutBox::~AboutBox()
{
    if (hwnd_) {
        // Cleared first, so that the messages DestroyWindow sends get default handling instead of
        // reaching an object being destroyed. The fonts go last, when no window uses them.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    for (HFONT f : {font_, nameFont_, hintFont_, captionFont_})
        if (f)
            DeleteObject(f);
}

void AboutBox::layout()
{
    // The design size is the client area's, so the frame is added around it to get the window's
    // size.
    RECT r{0, 0, scaled(Width, dpi_), scaled(Height, dpi_)};
    AdjustWindowRectEx(&r, DWORD(GetWindowLongW(hwnd_, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongW(hwnd_, GWL_EXSTYLE)));
    const int w = r.right - r.left, h = r.bottom - r.top;
    // Centred over its owner.
    RECT o;
    GetWindowRect(owner_ ? owner_ : GetDesktopWindow(), &o);
    SetWindowPos(hwnd_, nullptr, o.left + (o.right - o.left - w) / 2,
                 o.top + (o.bottom - o.top - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    MoveWindow(ok_, scaled((Width - ButtonWidth) / 2, dpi_), scaled(ButtonTop, dpi_),
               scaled(ButtonWidth, dpi_), scaled(ButtonHeight, dpi_), FALSE);
}

void AboutBox::showModeless()
{
    closed_ = false;
    step_ = 0;
    // The first step is taken before the window is shown, so the full box does not flash up; the
    // timer brings the other five.
    effectStep();
    ShowWindow(hwnd_, SW_SHOW);
    SetFocus(ok_);
    if (step_ < Steps)
        SetTimer(hwnd_, EffectTimer, UINT(effectDelayMs_), nullptr);
}

void AboutBox::runModal()
{
    if (owner_)
        EnableWindow(owner_, FALSE);
    showModeless();
    MSG msg;
    while (!closed_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // Gives a plain window the keys of a dialog: Enter arrives as IDOK and Escape as IDCANCEL,
        // both in WM_COMMAND.
        if (!IsDialogMessageW(hwnd_, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (owner_) {
        EnableWindow(owner_, TRUE);
        SetActiveWindow(owner_);
    }
    if (!closed_)  // the loop ended on WM_QUIT: hand it on
        PostQuitMessage(0);
}

void AboutBox::close()
{
    KillTimer(hwnd_, EffectTimer);
    ShowWindow(hwnd_, SW_HIDE);
    closed_ = true;
}

void AboutBox::effectStep()
{
    ++step_;
    RECT r;
    GetWindowRect(hwnd_, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The last step removes the region altogether, leaving the whole window visible, and ends the
    // timer.
    if (step_ >= Steps) {
        KillTimer(hwnd_, EffectTimer);
        SetWindowRgn(hwnd_, nullptr, TRUE);
        return;
    }
    // The visible part grows in proportion to the step and stays centred: a window 480 wide shows
    // 200 to 280 at step 1 and 120 to 360 at step 3. At least one pixel remains, so the region is
    // never empty. The system owns the region once it is set, so it is not deleted here.
    const int sw = std::max(w * step_ / Steps, 1), sh = std::max(h * step_ / Steps, 1);
    SetWindowRgn(hwnd_, CreateRectRgn((w - sw) / 2, (h - sh) / 2, (w + sw) / 2, (h + sh) / 2),
                 TRUE);
}

void AboutBox::paint(HDC dc)
{
    RECT client;
    GetClientRect(hwnd_, &client);
    // Caption band: the gradient with the caption in raised text.
    RECT band{0, 0, client.right, scaled(CaptionHeight, dpi_)};
    const int steps = layout::CaptionGradientSteps;
    for (int i = 0; i < steps; ++i) {
        // Both edges come from the full width, so each part starts where the one before ended and
        // rounding leaves no gap: with 470 pixels and 128 steps, the first two cover 0 to 3 and 3
        // to 7.
        RECT part{band.right * i / steps, 0, band.right * (i + 1) / steps, band.bottom};
        HBRUSH b = CreateSolidBrush(rgbOf(layout::captionGradientColour(i, true)));
        FillRect(dc, &part, b);
        DeleteObject(b);
    }
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(dc, captionFont_);
    const std::wstring caption = widen(style.caption);
    RECT t = band;
    t.left += scaled(6, dpi_);
    const UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX;
    // The offsets add up: highlight at -1, shadow at +1, and the text itself back at 0, over both.
    OffsetRect(&t, -1, -1);
    SetTextColor(dc, rgbOf(layout::CaptionHighlight));
    DrawTextW(dc, caption.c_str(), -1, &t, fmt);
    OffsetRect(&t, 2, 2);
    SetTextColor(dc, rgbOf(layout::CaptionShadow));
    DrawTextW(dc, caption.c_str(), -1, &t, fmt);
    OffsetRect(&t, -1, -1);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(dc, caption.c_str(), -1, &t, fmt);

    // The program's icon beside its name.
    const int icon = scaled(32, dpi_);
    DrawIconEx(dc, scaled(Margin, dpi_), scaled(Lines[0].top, dpi_), programIcon(icon), icon,
               icon, 0, nullptr, DI_NORMAL);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    for (const Line& line : Lines) {
        SelectObject(dc, line.font == 1 ? nameFont_ : line.font == 2 ? hintFont_ : font_);
        // The name starts 40 further right to clear the 32-pixel icon and a gap of 8.
        const int left = scaled(Margin + (line.font == 1 ? 40 : 0), dpi_);
        RECT r{left, scaled(line.top, dpi_), client.right - scaled(Margin, dpi_),
               scaled(line.top + line.height, dpi_)};
        DrawTextW(dc, withCrLf(line.text).c_str(), -1, &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    }
    SelectObject(dc, old);
    RECT rule{scaled(Margin, dpi_), scaled(RuleTop, dpi_), client.right - scaled(Margin, dpi_),
              scaled(RuleTop, dpi_) + 2};
    DrawEdge(dc, &rule, EDGE_ETCHED, BF_TOP);
}

LRESULT CALLBACK AboutBox::windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_NCCREATE) {
        auto* box = static_cast<AboutBox*>(reinterpret_cast<const CREATESTRUCTW*>(lp)->lpCreateParams);
        box->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(box));
    }
    // Null before WM_NCCREATE has stored the pointer and after the destructor has cleared it.
    auto* self = reinterpret_cast<AboutBox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, msg, wp, lp);
    return answerHandler<LRESULT>([&] { return self->handle(msg, wp, lp); });
}

LRESULT AboutBox::handle(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        paint(dc);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_TIMER:
        if (wp == EffectTimer)
            effectStep();
        return 0;
    case WM_COMMAND:
        // OK, Enter (IDOK) or Escape (IDCANCEL).
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)
            close();
        return 0;
    // The default handling would destroy the window, while hwnd_ must stay valid until the
    // destructor.
    case WM_CLOSE:
        close();
        return 0;
    case WM_NCHITTEST: {
        // The band moves the box like a caption.
        const LRESULT hit = DefWindowProcW(hwnd_, msg, wp, lp);
        // The position is in screen coordinates and signed, as it can be negative on a monitor
        // left of or above the primary one.
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        ScreenToClient(hwnd_, &p);
        if (hit == HTCLIENT && p.y < scaled(CaptionHeight, dpi_))
            return HTCAPTION;
        return hit;
    }
    default: break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace cvt::win

#include "ui/win32/rangefield.h"

#include "ui/win32/errorbox.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>

namespace cvt::win {

namespace {

constexpr UINT_PTR SubclassId = 1;
// Our own repeat while a spin button is held; the up-down control's ids
// are small numbers.
constexpr UINT_PTR RepeatTimer = 0xC0F1;
const layout::RangeRules& rules = layout::Range;
// The spin buttons' width at 96 dots per inch, as wide as a scroll bar.
constexpr int SpinButtonsWidth = 17;

bool acceptedCharacter(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || c == L'+' || c == L'-';
}

// Backspace, Ctrl+C and the like arrive as control characters.
bool controlCharacter(wchar_t c)
{
    return c < 0x20 || c == 0x7F;
}

}  // namespace

bool parseInt32(std::wstring_view text, int32_t& out)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    if (i == text.size())
        return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        v = v * 10 + (text[i] - L'0');
        if (v > int64_t{INT32_MAX} + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v < INT32_MIN || v > INT32_MAX)
        return false;
    out = int32_t(v);
    return true;
}

RangeField::RangeField(HWND parent, int id, const layout::Control& described)
{
    HINSTANCE inst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    edit_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | ES_RIGHT |
                                ES_AUTOHSCROLL,
                            0, 0, 10, 10, parent, reinterpret_cast<HMENU>(INT_PTR(id)), inst,
                            nullptr);
    // No UDS_SETBUDDYINT: the field's text stays as typed; no
    // UDS_ARROWKEYS: the edit steps by itself, by our rules; no alignment:
    // place() puts both inside the field.
    upDown_ = CreateWindowExW(0, UPDOWN_CLASSW, L"",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | UDS_HOTTRACK,
                              0, 0, 10, 10, parent, reinterpret_cast<HMENU>(INT_PTR(id + 1)),
                              inst, nullptr);
    SendMessageW(upDown_, UDM_SETRANGE32, WPARAM(rules.minimum), LPARAM(rules.maximum));
    SendMessageW(upDown_, UDM_SETBUDDY, WPARAM(edit_), 0);
    SetWindowSubclass(edit_, editProc, SubclassId, reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(upDown_, upDownProc, SubclassId, reinterpret_cast<DWORD_PTR>(this));
    (void)described;
    setValue(rules.initial);
}

RangeField::~RangeField()
{
    if (IsWindow(edit_))
        RemoveWindowSubclass(edit_, editProc, SubclassId);
    if (IsWindow(upDown_))
        RemoveWindowSubclass(upDown_, upDownProc, SubclassId);
}

void RangeField::place(const RECT& r, HFONT font, int dpi)
{
    SendMessageW(edit_, WM_SETFONT, WPARAM(font), FALSE);
    HDC dc = GetDC(edit_);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(edit_, dc);
    lineHeight_ = int(tm.tmHeight);
    // Both inside the field's rectangle: the spin buttons take their width
    // from the right of it and the edit box has the rest. Left to itself,
    // the up-down control lays itself over the edit box's border, and the
    // pair comes out narrower than the field.
    const int buttons = std::min<int>(MulDiv(SpinButtonsWidth, dpi, 96), (r.right - r.left) / 2);
    MoveWindow(edit_, r.left, r.top, r.right - r.left - buttons, r.bottom - r.top, TRUE);
    MoveWindow(upDown_, r.right - buttons, r.top, buttons, r.bottom - r.top, TRUE);
    // The line's height may have changed with the font at the same size.
    SetWindowPos(edit_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// The bands above and below the number's line, inside the border, in the
// box's own background.
void RangeField::paintMargins(HWND hwnd)
{
    RECT window, client;
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    const int border = client.left;  // only the height was changed
    const int height = window.bottom - window.top;
    HDC dc = GetWindowDC(hwnd);
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(hwnd), WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(hwnd)));
    if (!brush)
        brush = GetSysColorBrush(COLOR_WINDOW);
    const RECT above{client.left, border, client.right, client.top};
    const RECT below{client.left, client.bottom, client.right, height - border};
    FillRect(dc, &above, brush);
    FillRect(dc, &below, brush);
    ReleaseDC(hwnd, dc);
}

std::wstring RangeField::text() const
{
    const int n = GetWindowTextLengthW(edit_);
    std::wstring s(size_t(n) + 1, L'\0');
    GetWindowTextW(edit_, s.data(), n + 1);
    s.resize(size_t(n));
    return s;
}

int32_t RangeField::value()
{
    int32_t typed = 0;
    if (parseInt32(text(), typed))
        return typed;
    setValue(rules.minimum);
    return rules.minimum;
}

void RangeField::setValue(int64_t v)
{
    const int64_t clamped = std::clamp<int64_t>(v, rules.minimum, rules.maximum);
    SetWindowTextW(edit_, std::to_wstring(clamped).c_str());
}

void RangeField::stepBy(int64_t delta)
{
    setValue(int64_t{value()} + delta);
}

LRESULT RangeField::deltaPos()
{
    // Cancels the control's own change; the steps are made on press and by
    // our repeat timer.
    return TRUE;
}

LRESULT CALLBACK RangeField::editProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                      DWORD_PTR self)
{
    return answerHandler<LRESULT>(
        [&] { return reinterpret_cast<RangeField*>(self)->editMessage(hwnd, msg, wp, lp); });
}

LRESULT CALLBACK RangeField::upDownProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                        DWORD_PTR self)
{
    return answerHandler<LRESULT>(
        [&] { return reinterpret_cast<RangeField*>(self)->upDownMessage(hwnd, msg, wp, lp); });
}

LRESULT RangeField::editMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_NCCALCSIZE: {
        // A one-line edit box writes its line at the top of its client
        // area, and the field is taller than the line at every scale: the
        // client area becomes the line, in the middle, and the rest is
        // painted as margin, so the number sits centred.
        const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
        RECT& client = wp ? reinterpret_cast<NCCALCSIZE_PARAMS*>(lp)->rgrc[0]
                          : *reinterpret_cast<RECT*>(lp);
        const int spare = int(client.bottom - client.top) - lineHeight_;
        if (lineHeight_ > 0 && spare > 1) {
            client.top += spare / 2;
            client.bottom = client.top + lineHeight_;
        }
        return r;
    }
    case WM_NCPAINT: {
        const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
        paintMargins(hwnd);
        return r;
    }
    case WM_NCHITTEST: {
        // A click in the margin is a click in the box.
        const LRESULT hit = DefSubclassProc(hwnd, msg, wp, lp);
        return hit == HTBORDER || hit == HTNOWHERE ? HTCLIENT : hit;
    }
    case WM_KEYDOWN:
        switch (wp) {
        case VK_UP: stepBy(rules.lineStep); return 0;
        case VK_DOWN: stepBy(-int64_t{rules.lineStep}); return 0;
        case VK_PRIOR: stepBy(rules.pageStep); return 0;
        case VK_NEXT: stepBy(-int64_t{rules.pageStep}); return 0;
        default: break;
        }
        break;
    case WM_CHAR: {
        const auto c = static_cast<wchar_t>(wp);
        // Enter and Escape belong to the window; the rest must be part of a
        // number or a control key.
        if (c == L'\r' || c == 0x1B)
            return 0;
        if (!controlCharacter(c) && !acceptedCharacter(c)) {
            MessageBeep(MB_OK);
            if (onRefused)
                onRefused(c);
            return 0;
        }
        break;
    }
    case WM_MOUSEWHEEL: {
        // Fine-grained wheels send parts of a notch; a whole notch is a step.
        wheelRemainder_ += GET_WHEEL_DELTA_WPARAM(wp);
        const int notches = wheelRemainder_ / WHEEL_DELTA;
        wheelRemainder_ %= WHEEL_DELTA;
        if (notches != 0)
            stepBy(int64_t{notches} * rules.lineStep);
        return 0;
    }
    case WM_KILLFOCUS: {
        const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
        // Opening a menu leaves the focus here, so a Save chosen from the
        // menu reads the number as typed; leaving the field brings a number
        // into range. Text that is no number stays as it is: only reading
        // it for a command turns it into the minimum.
        int32_t v = 0;
        if (parseInt32(text(), v) && (v < rules.minimum || v > rules.maximum))
            setValue(v);
        return r;
    }
    default: break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT RangeField::upDownMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_LBUTTONDOWN: {
        // The press takes the focus into the field first, so leaving another
        // field by clicking here brings that one into range as Tab would.
        if (GetFocus() != edit_)
            SetFocus(edit_);
        const LRESULT r = DefSubclassProc(hwnd, msg, wp, lp);
        RECT rc;
        GetClientRect(hwnd, &rc);
        heldDirection_ = GET_Y_LPARAM(lp) < (rc.bottom - rc.top) / 2 ? +1 : -1;
        stepBy(heldDirection_ * int64_t{rules.lineStep});
        SetTimer(hwnd, RepeatTimer, UINT(rules.repeatIntervalMs), nullptr);
        return r;
    }
    case WM_TIMER:
        if (wp == RepeatTimer) {
            if (heldDirection_ != 0 && (GetKeyState(VK_LBUTTON) & 0x8000))
                stepBy(heldDirection_ * int64_t{rules.lineStep});
            else {
                heldDirection_ = 0;
                KillTimer(hwnd, RepeatTimer);
            }
            return 0;
        }
        break;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        heldDirection_ = 0;
        KillTimer(hwnd, RepeatTimer);
        break;
    default: break;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace cvt::win

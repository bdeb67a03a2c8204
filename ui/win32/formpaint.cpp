#include "ui/win32/form.h"

#include "ui/win32/application.h"
#include "ui/win32/formparts.h"

#include <algorithm>

// Painting: the caption band over the classic frame, the frames and bevels
// the form draws itself, and the owner-drawn 3D labels and group captions.

namespace cvt::win {

using formparts::windowText;

namespace {

// Text with a raised shadow: a light edge above-left, a dark one
// below-right, the text itself on top.
void drawRaisedText(HDC dc, RECT r, const std::wstring& text, UINT format, COLORREF light,
                    COLORREF dark, COLORREF face)
{
    SetBkMode(dc, TRANSPARENT);
    RECT up = r;
    OffsetRect(&up, -1, -1);
    SetTextColor(dc, light);
    DrawTextW(dc, text.c_str(), int(text.size()), &up, format);
    RECT down = r;
    OffsetRect(&down, 1, 1);
    SetTextColor(dc, dark);
    DrawTextW(dc, text.c_str(), int(text.size()), &down, format);
    SetTextColor(dc, face);
    DrawTextW(dc, text.c_str(), int(text.size()), &r, format);
}

}  // namespace

RECT Form::captionBand() const
{
    // From the window's own geometry, which is at its DPI whatever the
    // process's awareness: the band lies between the outer frame and the
    // menu bar (or the client area when there is none), as wide as the frame
    // is thick on the left. The system's metrics are already scaled for a
    // DPI-aware process, and scaling them again covered the menu bar.
    RECT window;
    GetWindowRect(hwnd_, &window);
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    const int border = origin.x - window.left;
    int below = origin.y;
    MENUBARINFO bar{};
    bar.cbSize = sizeof bar;
    if (menu_ && GetMenuBarInfo(hwnd_, OBJID_MENU, 0, &bar) && bar.rcBar.bottom > bar.rcBar.top)
        below = std::min<int>(below, bar.rcBar.top);
    // The caption's last row is the line the system draws under it.
    return RECT{border, border, (window.right - window.left) - border, below - window.top - 1};
}

void Form::paintCaption()
{
    const layout::CaptionStyle& style = described_.captionStyle;
    const RECT band = captionBand();
    if (band.bottom <= band.top || band.right <= band.left)
        return;
    // The system's own icon and close box stay where they are; both are as
    // wide as the caption is high.
    const int iconRoom = style.systemMenu ? (band.bottom - band.top) + 2 : 0;
    const int buttonRoom = style.closeBox ? (band.bottom - band.top) + 2 : 0;
    RECT fill{band.left + iconRoom, band.top, band.right - buttonRoom, band.bottom};

    HDC dc = GetWindowDC(hwnd_);
    const int steps = layout::CaptionGradientSteps;
    const int span = fill.right - fill.left;
    for (int i = 0; i < steps; ++i) {
        RECT part{fill.left + span * i / steps, fill.top, fill.left + span * (i + 1) / steps,
                  fill.bottom};
        HBRUSH b = CreateSolidBrush(rgbOf(layout::captionGradientColour(i, active_)));
        FillRect(dc, &part, b);
        DeleteObject(b);
    }
    HGDIOBJ old = SelectObject(dc, captionFont_);
    RECT textRect = fill;
    textRect.left += scaled(4, dpi_);
    textRect.right -= scaled(2, dpi_);
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX |
                        (style.centred ? DT_CENTER : DT_LEFT);
    drawRaisedText(dc, textRect, windowText(hwnd_), format, rgbOf(layout::CaptionHighlight),
                   rgbOf(layout::CaptionShadow), colourOf(style.textColour));
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
}

void Form::paintFrames(HDC dc)
{
    // Neighbouring frames share their outer line (one design pixel, two at
    // 150 %, and more when scaled further): every outer line first, then
    // every inner one, so each frame keeps its inner edge whole whichever
    // neighbour is painted after it.
    for (const UINT edge : {UINT(BDR_RAISEDOUTER), UINT(BDR_RAISEDINNER)})
        for (const layout::Control& c : described_.controls)
            if (c.kind == layout::Kind::EdgeFrame) {
                RECT r = designRect(c);
                if (edge == BDR_RAISEDINNER)
                    InflateRect(&r, -1, -1);
                DrawEdge(dc, &r, edge, BF_RECT);
            }
    for (const layout::Control& c : described_.controls) {
        RECT r = designRect(c);
        if (c.kind == layout::Kind::BevelLine) {
            // Raised: a light line over a dark one.
            RECT line = r;
            line.bottom = line.top + 1;
            HBRUSH light = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
            HBRUSH dark = GetSysColorBrush(COLOR_BTNSHADOW);
            FillRect(dc, &line, light);
            OffsetRect(&line, 0, 1);
            FillRect(dc, &line, dark);
        }
    }
}

void Form::drawItem(const DRAWITEMSTRUCT& item)
{
    const layout::Control* c = describedById(int(item.CtlID));
    if (!c)
        return;
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    const std::wstring text = windowText(item.hwndItem);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW),
                   face = GetSysColor(COLOR_WINDOWTEXT);
    switch (c->kind) {
    case layout::Kind::Label3D: {
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
        HGDIOBJ old = SelectObject(dc, font(c->font));
        RECT t = r;
        t.left += scaled(layout::Label3DTextIndent, dpi_);
        drawRaisedText(dc, t, text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX, light,
                       dark, face);
        SelectObject(dc, old);
        break;
    }
    case layout::Kind::CheckGroup:
    case layout::Kind::GroupBox: {
        HGDIOBJ old = SelectObject(dc, font(c->font));
        TEXTMETRICW tm;
        GetTextMetricsW(dc, &tm);
        // The inset bevel runs through the middle of the caption's line.
        RECT bevel = r;
        bevel.top += tm.tmHeight / 2;
        DrawEdge(dc, &bevel, EDGE_ETCHED, BF_RECT);
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
        const int pad = scaled(2, dpi_);
        RECT caption{r.left + scaled(8, dpi_), r.top,
                     r.left + scaled(8, dpi_) + extent.cx + 2 * pad + 2, r.top + tm.tmHeight};
        FillRect(dc, &caption, GetSysColorBrush(COLOR_BTNFACE));
        caption.left += pad;
        drawRaisedText(dc, caption, text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX,
                       light, dark, face);
        SelectObject(dc, old);
        break;
    }
    default:
        paintClient(dc);  // a picture: the window draws it
        break;
    }
}

}  // namespace cvt::win

#include "ui/win32/form.h"

#include "ui/win32/application.h"
#include "ui/win32/formparts.h"

// Layout: fonts, places and sizes at the window's DPI, the client area that
// holds them, and the window centred on its screen.

namespace cvt::win {

using formparts::windowText;

void Form::layoutControls()
{
    for (auto& [desc, f] : fonts_)
        DeleteObject(f);
    fonts_.clear();
    if (captionFont_)
        DeleteObject(captionFont_);
    captionFont_ = createFont(described_.captionStyle.font, dpi_);
    SendMessageW(toolTip_, WM_SETFONT, WPARAM(font(&layout::Hints.font)), FALSE);

    for (const layout::Control& c : described_.controls) {
        const RECT r = designRect(c);
        switch (c.kind) {
        case layout::Kind::MenuItem:
        case layout::Kind::BevelLine:
        case layout::Kind::EdgeFrame:
            break;
        case layout::Kind::RangeField:
            rangeField(size_t(c.category))->place(r, font(c.font), dpi_);
            break;
        case layout::Kind::CheckGroup: {
            HWND group = control(c.name);
            MoveWindow(group, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
            // Items below the caption line, one row each.
            const int captionHeight = scaled(layout::Label3DFont.pixelHeight + 4, dpi_);
            const int rowHeight = scaled(20, dpi_);
            const auto& items = checkGroups_[c.name].items;
            for (size_t k = 0; k < items.size(); ++k) {
                SendMessageW(items[k], WM_SETFONT, WPARAM(font(&layout::ControlFont)), FALSE);
                MoveWindow(items[k], r.left + scaled(12, dpi_),
                           r.top + captionHeight + int(k) * rowHeight,
                           r.right - r.left - scaled(16, dpi_), rowHeight, FALSE);
            }
            break;
        }
        default:
            if (HWND w = control(c.name)) {
                SendMessageW(w, WM_SETFONT, WPARAM(font(c.font)), FALSE);
                MoveWindow(w, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
            }
            break;
        }
    }
    placeToolRects();
    // A label that grew to its text keeps its width.
    for (const layout::Control& c : described_.controls)
        if ((c.flags & layout::GrowsToFit) && control(c.name))
            setLabelText(c.name, windowText(control(c.name)));
    keepOverlapsOnTop();
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// Where a raised label and a range field overlap (a label's bevel reaching
// into the next field's border), the field is on top, as in the design; so
// are the category frames' edges where the two groups below reach up into
// them (by a pixel at 96 dpi, two at 144). The label stays before its field
// in the window order, which is what names the field for a screen reader,
// and the frames are no windows but the form's painting, so the window
// order cannot do it: the lower window leaves that part out instead, and
// neither paints nor clips it.
void Form::keepOverlapsOnTop()
{
    for (const layout::Control& under : described_.controls) {
        layout::Kind over;
        if (under.kind == layout::Kind::Label3D)
            over = layout::Kind::RangeField;
        else if (under.kind == layout::Kind::CheckGroup || under.kind == layout::Kind::GroupBox)
            over = layout::Kind::EdgeFrame;
        else
            continue;
        HWND l = control(under.name);
        if (!l)
            continue;
        RECT lr;
        GetWindowRect(l, &lr);
        MapWindowPoints(HWND_DESKTOP, hwnd_, reinterpret_cast<POINT*>(&lr), 2);
        HRGN shape = CreateRectRgn(0, 0, lr.right - lr.left, lr.bottom - lr.top);
        bool cut = false;
        for (const layout::Control& c : described_.controls) {
            if (c.kind != over)
                continue;
            const RECT fr = designRect(c);
            RECT overlap;
            if (!IntersectRect(&overlap, &lr, &fr))
                continue;
            OffsetRect(&overlap, -lr.left, -lr.top);
            HRGN part = CreateRectRgnIndirect(&overlap);
            CombineRgn(shape, shape, part, RGN_DIFF);
            DeleteObject(part);
            cut = true;
        }
        // The system owns a region it was given.
        if (!SetWindowRgn(l, cut ? shape : nullptr, TRUE) || !cut)
            DeleteObject(shape);
    }
}

void Form::fitClientArea()
{
    const int width = scaled(described_.client.width, dpi_);
    const int height = scaled(described_.client.height, dpi_);
    // Twice: a menu bar may take another line once the width is known.
    for (int pass = 0; pass < 2; ++pass) {
        RECT window, client;
        GetWindowRect(hwnd_, &window);
        GetClientRect(hwnd_, &client);
        const int frameW = (window.right - window.left) - client.right;
        const int frameH = (window.bottom - window.top) - client.bottom;
        SetWindowPos(hwnd_, nullptr, 0, 0, width + frameW, height + frameH,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void Form::centreOnScreen()
{
    RECT r;
    GetWindowRect(hwnd_, &r);
    MONITORINFO mi{sizeof mi, {}, {}, 0};
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &mi);
    const RECT& area = mi.rcWork;
    const int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(hwnd_, nullptr, area.left + (area.right - area.left - w) / 2,
                 area.top + (area.bottom - area.top - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace cvt::win

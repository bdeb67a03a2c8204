#include "ui/win32/form.h"

#include "ui/win32/application.h"
#include "ui/win32/errorbox.h"
#include "ui/win32/formparts.h"

#include <commctrl.h>

// Message dispatch: every message of the form, through the one error
// dispatch, to the painting, the controls' handlers and the derived form.

namespace cvt::win {

using formparts::idOf;

LRESULT CALLBACK Form::windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* self = reinterpret_cast<Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, msg, wp, lp);
    // The one error dispatch: whatever a handler throws ends here, in the
    // error box, and the window carries on.
    return answerHandler<LRESULT>([&] { return self->handle(msg, wp, lp); });
}

LRESULT Form::handle(UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT custom = 0;
    if (onMessage(msg, wp, lp, custom))
        return custom;

    switch (msg) {
    case WM_NCPAINT:
    case WM_SETTEXT: {
        const LRESULT r = DefWindowProcW(hwnd_, msg, wp, lp);
        paintCaption();
        return r;
    }
    case WM_NCACTIVATE: {
        active_ = wp != FALSE;
        const LRESULT r = DefWindowProcW(hwnd_, msg, wp, lp);
        paintCaption();
        return r;
    }
    case WM_NCLBUTTONUP:
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN: {
        // The system repaints the caption's buttons on these.
        const LRESULT r = DefWindowProcW(hwnd_, msg, wp, lp);
        paintCaption();
        return r;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        paintFrames(dc);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_DRAWITEM:
        drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        return TRUE;
    case WM_CTLCOLORSTATIC: {
        // A read-only text keeps the look of a text box.
        HWND w = reinterpret_cast<HWND>(lp);
        wchar_t cls[16]{};
        GetClassNameW(w, cls, 16);
        if (lstrcmpiW(cls, L"Edit") == 0) {
            if (!memoBrush_)
                memoBrush_ = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
            SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(memoBrush_);
        }
        break;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wp);
        const int code = HIWORD(wp);
        const layout::Control* c = describedById(id);
        if (!c)
            return 0;  // Enter or Escape with no default button
        const int k = (id - FirstControlId) % IdsPerControl;
        if (c->kind == layout::Kind::MenuItem && lp == 0) {
            onMenu(*c);
        } else if (c->kind == layout::Kind::CheckGroup && k > 0 && code == BN_CLICKED) {
            // Ticked by the user: the group's value follows, and a changed
            // value is a click of the group.
            CheckGroupState& group = checkGroups_[c->name];
            HWND item = group.items[size_t(k - 1)];
            const bool ticked = SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
            SendMessageW(item, BM_SETCHECK, ticked ? BST_UNCHECKED : BST_CHECKED, 0);
            if (group.userToggled())
                onCheckGroupClick(*c);
        } else if (k == 0) {
            onControl(*c, code);
        }
        return 0;
    }
    case DM_GETDEFID:
        for (size_t i = 0; i < described_.controls.size(); ++i)
            if (described_.controls[i].flags & layout::DefaultButton)
                return MAKELRESULT(idOf(i), DC_HASDEFID);
        return 0;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
        if (hdr->code == UDN_DELTAPOS) {
            for (const auto& field : rangeFields_)
                if (field && field->upDown() == hdr->hwndFrom)
                    return field->deltaPos();
        } else if (hdr->code == TTN_SHOW && hdr->hwndFrom == toolTip_) {
            // Hints in rounded windows.
            RECT r;
            GetWindowRect(toolTip_, &r);
            const int d = scaled(2 * layout::Hints.cornerRadius, dpi_);
            SetWindowRgn(toolTip_,
                         CreateRoundRectRgn(0, 0, r.right - r.left + 1, r.bottom - r.top + 1, d, d),
                         TRUE);
            return FALSE;
        }
        break;
    }
    case WM_TIMER:
        onTimer(wp);
        return 0;
    case WM_CLOSE:
        onClose();
        return 0;
    case WM_CORV_SHOWN:
        if (IsWindowVisible(hwnd_))
            onShown();
        return 0;
    case WM_DPICHANGED: {
        dpi_ = HIWORD(wp);
        const auto* suggested = reinterpret_cast<const RECT*>(lp);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        layoutControls();
        fitClientArea();
        return 0;
    }
    default: break;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

}  // namespace cvt::win

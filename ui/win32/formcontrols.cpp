#include "ui/win32/form.h"

#include "ui/win32/application.h"
#include "ui/win32/formparts.h"
#include "ui/win32/wintext.h"

#include <commctrl.h>

// Creation: one window (or menu item) per described control, in the order
// of the description, then the stacking the groups and screen readers need.

namespace cvt::win {

using formparts::idOf;

void Form::createControls()
{
    const DWORD child = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    for (size_t i = 0; i < described_.controls.size(); ++i) {
        const layout::Control& c = described_.controls[i];
        const HMENU id = reinterpret_cast<HMENU>(INT_PTR(idOf(i)));
        const std::wstring text = widen(c.text ? c.text : "");
        const DWORD tab = c.tab >= 0 ? WS_TABSTOP : 0;
        HWND w = nullptr;
        switch (c.kind) {
        case layout::Kind::MenuItem:
            if (!menu_)
                menu_ = CreateMenu();
            AppendMenuW(menu_, MF_STRING, UINT_PTR(idOf(i)), text.c_str());
            continue;
        case layout::Kind::BevelLine:
        case layout::Kind::EdgeFrame:
            // Painted by the window itself, under everything else.
            continue;
        case layout::Kind::Picture:
            w = CreateWindowExW(0, WC_STATICW, L"", child | SS_OWNERDRAW, 0, 0, 1, 1, hwnd_, id,
                                instance(), nullptr);
            break;
        case layout::Kind::PushButton:
            w = CreateWindowExW(0, WC_BUTTONW, text.c_str(),
                                child | tab |
                                    ((c.flags & layout::DefaultButton) ? BS_DEFPUSHBUTTON
                                                                       : BS_PUSHBUTTON),
                                0, 0, 1, 1, hwnd_, id, instance(), nullptr);
            break;
        case layout::Kind::Memo: {
            DWORD style = child | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
            if (c.flags & layout::ReadOnly)
                style |= ES_READONLY;
            if (c.flags & layout::VerticalScrollBar)
                style |= WS_VSCROLL;
            // A group's text is its tab stop.
            if (c.tab >= 0 || c.parent)
                style |= WS_TABSTOP;
            w = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, joinedLines(c.lines).c_str(), style,
                                0, 0, 1, 1, hwnd_, id, instance(), nullptr);
            // Tab moves on to the next control instead of into the text.
            SetWindowSubclass(
                w,
                [](HWND h, UINT m, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) -> LRESULT {
                    LRESULT r = DefSubclassProc(h, m, wp, lp);
                    if (m == WM_GETDLGCODE) {
                        const auto* msg = reinterpret_cast<const MSG*>(lp);
                        if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_TAB)
                            r &= ~LRESULT(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
                        r &= ~LRESULT(DLGC_HASSETSEL);
                    }
                    return r;
                },
                1, 0);
            break;
        }
        case layout::Kind::SimpleLabel:
            w = CreateWindowExW(0, WC_STATICW, text.c_str(), child | SS_LEFT | SS_NOPREFIX, 0, 0,
                                1, 1, hwnd_, id, instance(), nullptr);
            break;
        case layout::Kind::Label3D:
        case layout::Kind::GroupBox:
            // The text is the window's, so a screen reader finds it; the
            // window paints it in 3D.
            w = CreateWindowExW(0, WC_STATICW, text.c_str(),
                                child | SS_OWNERDRAW | SS_NOPREFIX | SS_NOTIFY, 0, 0, 1, 1, hwnd_,
                                id, instance(), nullptr);
            break;
        case layout::Kind::CheckGroup: {
            w = CreateWindowExW(0, WC_STATICW, text.c_str(),
                                child | SS_OWNERDRAW | SS_NOPREFIX | SS_NOTIFY, 0, 0, 1, 1, hwnd_,
                                id, instance(), nullptr);
            CheckGroupState state;
            state.group = w;
            for (size_t k = 0; k < c.lines.size(); ++k)
                state.items.push_back(CreateWindowExW(
                    0, WC_BUTTONW, widen(c.lines[k]).c_str(),
                    child | BS_CHECKBOX | (k == 0 ? tab : 0), 0, 0, 1, 1, hwnd_,
                    reinterpret_cast<HMENU>(INT_PTR(idOf(i, int(k) + 1))), instance(), nullptr));
            state.setValue(-1);
            checkGroups_[c.name] = std::move(state);
            break;
        }
        case layout::Kind::RangeField: {
            auto field = std::make_unique<RangeField>(hwnd_, idOf(i), c);
            w = field->edit();
            if (rangeFields_.size() <= size_t(c.category))
                rangeFields_.resize(size_t(c.category) + 1);
            rangeFields_[size_t(c.category)] = std::move(field);
            break;
        }
        }
        windows_[c.name] = w;
    }
    if (menu_)
        SetMenu(hwnd_, menu_);

    // A group's frame and caption lie under the controls inside it. Groups
    // take no focus, so this leaves the tab order as it is.
    for (const layout::Control& c : described_.controls)
        if (c.kind == layout::Kind::CheckGroup || c.kind == layout::Kind::GroupBox)
            SetWindowPos(control(c.name), HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // A field right after its label in the window order, so a screen reader
    // names the field by the label's text.
    for (const layout::Control& c : described_.controls) {
        if (!c.labelledBy || c.kind != layout::Kind::RangeField)
            continue;
        HWND label = control(c.labelledBy);
        RangeField* field = rangeField(size_t(c.category));
        if (!label || !field)
            continue;
        SetWindowPos(field->edit(), label, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetWindowPos(field->upDown(), field->edit(), 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

}  // namespace cvt::win

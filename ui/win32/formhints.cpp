#include "ui/win32/form.h"

#include "ui/win32/application.h"
#include "ui/win32/formparts.h"
#include "ui/win32/wintext.h"

#include <commctrl.h>
#include <uxtheme.h>

// Hints: one tool-tip window per form, a tool for each control with a hint;
// a frame the form paints itself is a rectangle of its client area.

namespace cvt::win {

using formparts::idOf;

void Form::createToolTips()
{
    toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, L"",
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               instance(), nullptr);
    // Unthemed, so it takes our colours.
    SetWindowTheme(toolTip_, L"", L"");
    SendMessageW(toolTip_, TTM_SETTIPBKCOLOR, colourOf(layout::Hints.background), 0);
    SendMessageW(toolTip_, TTM_SETTIPTEXTCOLOR, colourOf(layout::Hints.text), 0);
    // Several lines where the hint has line breaks.
    SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, scaled(600, dpi_));
    // Moving on to the next control shows its hint at once.
    SendMessageW(toolTip_, TTM_SETDELAYTIME, TTDT_RESHOW, layout::Hints.shortPauseMs);
    const int inset = scaled(layout::Hints.cornerRadius / 2 + 1, dpi_);
    RECT margin{inset, inset / 2, inset, inset / 2};
    SendMessageW(toolTip_, TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));

    for (size_t i = 0; i < described_.controls.size(); ++i) {
        const layout::Control& c = described_.controls[i];
        if (!c.hint || c.kind == layout::Kind::MenuItem)
            continue;
        std::wstring hint = withCrLf(c.hint);
        auto addWindowTool = [&](HWND w) {
            TTTOOLINFOW ti{};
            ti.cbSize = sizeof ti;
            ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            ti.hwnd = hwnd_;
            ti.uId = reinterpret_cast<UINT_PTR>(w);
            ti.lpszText = hint.data();
            SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        };
        if (c.kind == layout::Kind::EdgeFrame) {
            // Painted by the window: a rectangle of its client area.
            TTTOOLINFOW ti{};
            ti.cbSize = sizeof ti;
            ti.uFlags = TTF_SUBCLASS;
            ti.hwnd = hwnd_;
            ti.uId = UINT_PTR(idOf(i));
            ti.rect = designRect(c);
            ti.lpszText = hint.data();
            SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        } else if (c.kind == layout::Kind::RangeField) {
            RangeField* field = rangeField(size_t(c.category));
            addWindowTool(field->edit());
            addWindowTool(field->upDown());
        } else if (c.kind == layout::Kind::CheckGroup) {
            addWindowTool(control(c.name));
            for (HWND item : checkGroups_[c.name].items)
                addWindowTool(item);
        } else if (HWND w = control(c.name)) {
            addWindowTool(w);
        }
    }
}

// The frames' tools follow the frames when the layout changes.
void Form::placeToolRects()
{
    for (size_t i = 0; i < described_.controls.size(); ++i) {
        const layout::Control& c = described_.controls[i];
        if (c.kind != layout::Kind::EdgeFrame || !c.hint)
            continue;
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = hwnd_;
        ti.uId = UINT_PTR(idOf(i));
        ti.rect = designRect(c);
        SendMessageW(toolTip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

}  // namespace cvt::win

#include "ui/win32/form.h"

#include "ui/win32/accessible.h"
#include "ui/win32/application.h"
#include "ui/win32/errorbox.h"
#include "ui/win32/wintext.h"

#include <commctrl.h>
#include <uxtheme.h>

namespace cvt::win {

namespace {

constexpr wchar_t FormClass[] = L"CorvtuneForm";

DWORD styleFor(const layout::Window& w)
{
    DWORD style = WS_CAPTION | WS_CLIPCHILDREN;
    if (w.frame == layout::Frame::Dialog)
        style |= WS_POPUP | WS_DLGFRAME;
    else
        style |= WS_OVERLAPPED | WS_BORDER;
    if (w.captionStyle.systemMenu)
        style |= WS_SYSMENU;
    return style;
}

void registerFormClass()
{
    static bool done = false;
    if (done)
        return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcW;  // replaced per window below
    wc.hInstance = instance();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.hIcon = programIcon(32);
    wc.hIconSm = programIcon(16);
    wc.lpszClassName = FormClass;
    RegisterClassExW(&wc);
    done = true;
}

int idOf(size_t index, int k = 0)
{
    return FirstControlId + IdsPerControl * int(index) + k;
}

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

std::wstring windowText(HWND w)
{
    const int n = GetWindowTextLengthW(w);
    std::wstring s(size_t(n) + 1, L'\0');
    GetWindowTextW(w, s.data(), n + 1);
    s.resize(size_t(n));
    return s;
}

// Themed frames are drawn by the desktop compositor, over whatever the
// window paints there; the caption band needs the classic frame.
void useClassicFrame(HWND hwnd)
{
    using Fn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    static HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
    if (!dwm)
        return;
    if (auto set = reinterpret_cast<Fn>(
            reinterpret_cast<void*>(GetProcAddress(dwm, "DwmSetWindowAttribute")))) {
        const DWORD disabled = 1;  // DWMNCRP_DISABLED
        set(hwnd, 2 /* DWMWA_NCRENDERING_POLICY */, &disabled, sizeof disabled);
    }
}

}  // namespace

void CheckGroupState::setValue(int32_t v)
{
    value = v;
    for (size_t i = 0; i < items.size(); ++i)
        SendMessageW(items[i], BM_SETCHECK, (v >= 0 && ((v >> i) & 1)) ? BST_CHECKED : BST_UNCHECKED,
                     0);
}

bool CheckGroupState::userToggled()
{
    int32_t sum = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (SendMessageW(items[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
            sum |= int32_t{1} << i;
    if (sum == value)
        return false;
    value = sum;
    return true;
}

Form::Form(const layout::Window& described) : described_(described) {}

Form::~Form()
{
    if (hwnd_)
        clearAccessibilityAnnotations(*this);
    rangeFields_.clear();
    if (toolTip_)
        DestroyWindow(toolTip_);
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    for (auto& [desc, f] : fonts_)
        DeleteObject(f);
    if (captionFont_)
        DeleteObject(captionFont_);
    if (memoBrush_)
        DeleteObject(memoBrush_);
}

void Form::create()
{
    registerFormClass();
    const DWORD style = styleFor(described_);
    hwnd_ = CreateWindowExW(0, FormClass, widen(described_.caption).c_str(), style, CW_USEDEFAULT,
                            CW_USEDEFAULT, 100, 100, applicationWindow(), nullptr, instance(),
                            nullptr);
    if (!hwnd_)
        throw std::runtime_error("The window could not be created");
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(windowProc));
    useClassicFrame(hwnd_);
    dpi_ = dpiOf(hwnd_);
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(programIcon(32)));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(programIcon(16)));
    createControls();
    createToolTips();
    annotateForAccessibility(*this);
    layoutControls();
    fitClientArea();
    centreOnScreen();
}

HWND Form::control(std::string_view name) const
{
    auto it = windows_.find(name);
    return it == windows_.end() ? nullptr : it->second;
}

RangeField* Form::rangeField(size_t category) const
{
    return category < rangeFields_.size() ? rangeFields_[category].get() : nullptr;
}

CheckGroupState* Form::checkGroup(std::string_view name)
{
    auto it = checkGroups_.find(name);
    return it == checkGroups_.end() ? nullptr : &it->second;
}

void Form::show()
{
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    UpdateWindow(hwnd_);
    PostMessageW(hwnd_, WM_CORV_SHOWN, 0, 0);
}

void Form::hide()
{
    ShowWindow(hwnd_, SW_HIDE);
}

bool Form::isVisible() const
{
    return IsWindowVisible(hwnd_);
}

void Form::setLabelText(std::string_view name, const std::wstring& text)
{
    HWND label = control(name);
    if (!label)
        return;
    SetWindowTextW(label, text.c_str());
    const layout::Control& c = layout::control(described_, name);
    if (!(c.flags & layout::GrowsToFit))
        return;
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    RECT r = scaled(c.rect, dpi_);
    SetWindowPos(label, nullptr, 0, 0, std::max<LONG>(extent.cx, 1),
                 std::max<LONG>(r.bottom - r.top, extent.cy), SWP_NOMOVE | SWP_NOZORDER);
}

HFONT Form::font(const layout::Font* f)
{
    if (!f)
        f = &layout::ControlFont;
    auto it = fonts_.find(f);
    if (it != fonts_.end())
        return it->second;
    HFONT created = createFont(*f, dpi_);
    fonts_[f] = created;
    return created;
}

const layout::Control* Form::describedById(int id) const
{
    const int index = (id - FirstControlId) / IdsPerControl;
    if (id < FirstControlId || size_t(index) >= described_.controls.size())
        return nullptr;
    return &described_.controls[size_t(index)];
}

RECT Form::designRect(const layout::Control& c) const
{
    layout::Rect r = c.rect;
    // A control inside a group sits in the window; its place is the group's
    // plus its own.
    if (c.parent) {
        const layout::Control& parent = layout::control(described_, c.parent);
        r.x += parent.rect.x;
        r.y += parent.rect.y;
    }
    return scaled(r, dpi_);
}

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
            rangeField(size_t(c.category))->place(r, font(c.font));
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
    // Tool rectangles follow the frames.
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
    // A label that grew to its text keeps its width.
    for (const layout::Control& c : described_.controls)
        if ((c.flags & layout::GrowsToFit) && control(c.name))
            setLabelText(c.name, windowText(control(c.name)));
    InvalidateRect(hwnd_, nullptr, TRUE);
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

void Form::paintCaption()
{
    const layout::CaptionStyle& style = described_.captionStyle;
    RECT window;
    GetWindowRect(hwnd_, &window);
    const int width = window.right - window.left;
    // The band lies between the outer frame and the client area (or the
    // menu bar): as wide as the frame is thick on the left, as high as the
    // caption.
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    const int border = origin.x - window.left;
    const int captionHeight = GetSystemMetrics(SM_CYCAPTION) * dpi_ / 96;
    RECT band{border, border, width - border, border + captionHeight - 1};
    if (band.bottom <= band.top || band.right <= band.left)
        return;
    // The system's own icon and close box stay where they are.
    const int iconRoom = style.systemMenu ? (band.bottom - band.top) + 2 : 0;
    const int buttonRoom = style.closeBox ? GetSystemMetrics(SM_CXSIZE) * dpi_ / 96 + 2 : 0;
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
    for (const layout::Control& c : described_.controls) {
        RECT r = designRect(c);
        if (c.kind == layout::Kind::EdgeFrame) {
            DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
        } else if (c.kind == layout::Kind::BevelLine) {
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
        t.left += scaled(4, dpi_);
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

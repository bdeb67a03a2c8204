/*
 * Builds a window from its layout description, gives access to its controls by name, category or
 * id, and frees its resources at the end. The constructor only keeps the description; create()
 * must run before the window can be shown or its controls found. Controls, cached fonts and scaled
 * rectangles all depend on the handle and DPI that create() sets first. Destruction runs the other
 * way: windows go before the fonts and brush they may still be using.
 */
#include "ui/win32/form.h"

#include "common/errors.h"
#include "common/errortexts.h"
#include "ui/win32/accessible.h"
#include "ui/win32/application.h"
#include "ui/win32/formparts.h"
#include "ui/win32/wintext.h"

// The form's life: the window class, creation in order (controls, hints,
// accessibility, layout), the accessors and showing.

namespace cvt::win {

namespace formparts {

// Each control owns a block of IdsPerControl consecutive ids, and k picks one within it;
// describedById() reverses this and drops k.
int idOf(size_t index, int k)
{
    return FirstControlId + IdsPerControl * int(index) + k;
}

std::wstring windowText(HWND w)
{
    const int n = GetWindowTextLengthW(w);
    // One extra character leaves room for the terminating null that GetWindowTextW writes; the
    // resize below removes it again.
    std::wstring s(size_t(n) + 1, L'\0');
    GetWindowTextW(w, s.data(), n + 1);
    s.resize(size_t(n));
    return s;
}

}  // namespace formparts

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
    // Messages sent during CreateWindowExW arrive before the window has its Form pointer, so they
    // get default handling.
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

// Themed frames are drawn by the desktop compositor, over whatever the
// window paints there; the caption band needs the classic frame.
void useClassicFrame(HWND hwnd)
{
    using Fn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
    // Loaded once and kept for the life of the process. Without the library or the function, the
    // frame simply stays as it is.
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

// Bit i stands for item i: 5 checks items 0 and 2 and clears the others. A negative value clears
// every box but is still stored as given.
void CheckGroupState::setValue(int32_t v)
{
    value = v;
    for (size_t i = 0; i < items.size(); ++i)
        SendMessageW(items[i], BM_SETCHECK, (v >= 0 && ((v >> i) & 1)) ? BST_CHECKED : BST_UNCHECKED,
                     0);
}

// Rebuilds the number from the boxes, so items 0 and 2 checked give 1 + 4 = 5. False means the
// boxes already match the stored value, and nothing changes; otherwise the new sum is stored
// first.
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
    // The annotations are cleared while the window they belong to still exists.
    if (hwnd_)
        clearAccessibilityAnnotations(*this);
    rangeFields_.clear();
    if (toolTip_)
        DestroyWindow(toolTip_);
    if (hwnd_) {
        // Cleared first, so that messages sent during DestroyWindow find no pointer to this
        // half-destroyed object.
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
        throw UserError(text::WindowNotCreated);
    // The pointer is stored before the procedure is swapped, so windowProc finds it from its first
    // message on.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(windowProc));
    useClassicFrame(hwnd_);
    // Must precede the steps below: fonts and control rectangles are scaled by this value.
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

// Null for an unknown name, and for every name until the controls have been created.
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
    // Posted, not sent, so it is handled from the message loop after show() has returned.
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
    // Measured with the label's own font; a fresh device context would use the system font and
    // give the wrong width.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    RECT r = scaled(c.rect, dpi_);
    // The width follows the text but stays at least 1, even for empty text. The height never drops
    // below the designed one, and the position is left alone.
    SetWindowPos(label, nullptr, 0, 0, std::max<LONG>(extent.cx, 1),
                 std::max<LONG>(r.bottom - r.top, extent.cy), SWP_NOMOVE | SWP_NOZORDER);
}

// Fonts are cached by the address of their description, with null meaning the standard control
// font. The form owns the handles and deletes them in its destructor, so callers must not.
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
    // The lower bound needs its own test: division truncates towards zero, so an id just below
    // FirstControlId would also give index 0.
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
        // A control at (5, 8) in a group at (10, 20) lands at (15, 28) before scaling. Only one
        // level of parent is added.
        const layout::Control& parent = layout::control(described_, c.parent);
        r.x += parent.rect.x;
        r.y += parent.rect.y;
    }
    return scaled(r, dpi_);
}

}  // namespace cvt::win

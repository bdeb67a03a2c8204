/*
 * Keeps the process-wide state of the Windows program and turns design measures into device ones.
 * initApplication() must come first: it stores the instance and creates the window that owns the
 * forms. runMessageLoop() then dispatches messages until requestTermination() sets the shared flag
 * or the queue reports its end. The helpers below scale from 96 DPI, the design's resolution, to
 * the DPI the caller passes.
 */
#include "ui/win32/application.h"

#include "common/windowtexts.h"
#include "ui/win32/errorbox.h"
#include "ui/win32/resources.h"
#include "ui/win32/wintext.h"

#include <commctrl.h>

namespace cvt::win {

namespace {

HINSTANCE theInstance = nullptr;
HWND theApplicationWindow = nullptr;
bool terminationAsked = false;

// Activating the application window (its taskbar button) brings the form
// that is on screen to the front instead.
LRESULT CALLBACK applicationProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE) {
        // Goes through the top-level windows from the front, so the foremost visible form is
        // chosen. Returning without the default handling keeps the focus off this window; with no
        // visible form, the default applies.
        for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
            if (w != hwnd && GetWindow(w, GW_OWNER) == hwnd && IsWindowVisible(w)) {
                SetActiveWindow(w);
                return 0;
            }
    }
    // The window is not destroyed here, so requestTermination() still has a window to post to.
    if (msg == WM_CLOSE) {
        runHandler([] { requestTermination(); });
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);

GetDpiForWindowFn getDpiForWindow()
{
    // Looked up at run time because older Windows lacks the function and a direct import would
    // keep the program from starting. The result may be null.
    static const auto fn = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return fn;
}

}  // namespace

void initApplication(HINSTANCE inst)
{
    // Stored before the icons are loaded, as programIcon() asks instance() for it.
    theInstance = inst;
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS | ICC_BAR_CLASSES |
                                             ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = applicationProc;
    wc.hInstance = inst;
    wc.hIcon = programIcon(32);
    wc.hIconSm = programIcon(16);
    wc.lpszClassName = L"CorvtuneApplication";
    RegisterClassExW(&wc);
    // No size, so it is never seen; but it is shown, so the taskbar lists it.
    const int cx = GetSystemMetrics(SM_CXSCREEN) / 2, cy = GetSystemMetrics(SM_CYSCREEN) / 2;
    theApplicationWindow =
        CreateWindowExW(WS_EX_APPWINDOW, wc.lpszClassName, widen(text::ApplicationTitle).c_str(),
                        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS, cx, cy, 0, 0,
                        nullptr, nullptr, inst, nullptr);
    ShowWindow(theApplicationWindow, SW_SHOWNOACTIVATE);
    terminationAsked = false;
}

HINSTANCE instance()
{
    return theInstance ? theInstance : GetModuleHandleW(nullptr);
}

HWND applicationWindow()
{
    return theApplicationWindow;
}

namespace {

// Tab, Enter and Escape work in every form as in a dialog.
bool dialogMessage(MSG& msg)
{
    // The message may be for a control, but the dialog keys are handled by the form around it. A
    // true result means the message has been dealt with, so callers must not dispatch it again.
    HWND top = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    return top && top != theApplicationWindow && IsDialogMessageW(top, &msg);
}

}  // namespace

int runMessageLoop()
{
    MSG msg;
    while (!terminationAsked) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // 0 is WM_QUIT and -1 an error; -1 would count as true in a plain test.
        if (got == 0 || got == -1)
            break;
        if (!dialogMessage(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return 0;
}

void processPendingMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            break;
        if (!dialogMessage(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

void requestTermination()
{
    // Set before the post, so the loop finds it when it wakes.
    terminationAsked = true;
    // Wakes the loop; it ends once the running handler has returned.
    PostMessageW(theApplicationWindow, WM_NULL, 0, 0);
}

bool terminationRequested()
{
    return terminationAsked;
}

void resetTerminationRequest()
{
    // Without this, a further runMessageLoop() would return at once.
    terminationAsked = false;
}

int dpiOf(HWND window)
{
    // A null window, a missing function or an answer of 0 leads to the screen's DPI instead.
    if (auto fn = getDpiForWindow(); fn && window)
        if (const UINT dpi = fn(window))
            return int(dpi);
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}

RECT scaled(const layout::Rect& r, int dpi)
{
    // Position and size are scaled separately, so equal design sizes stay equal wherever they
    // stand. At 120 DPI, x 1 and width 1 give 1 to 2, though a right edge of 2 scaled by itself
    // would be 3.
    const int left = scaled(r.x, dpi), top = scaled(r.y, dpi);
    return RECT{left, top, left + scaled(r.width, dpi), top + scaled(r.height, dpi)};
}

HFONT createFont(const layout::Font& font, int dpi)
{
    LOGFONTW lf{};
    // Negative: the character height, as the design gives it.
    lf.lfHeight = font.pixelHeight > 0 ? -scaled(font.pixelHeight, dpi)
                                       : -MulDiv(font.pointSize, dpi, 72);
    lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.italic;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    // Cuts a long face name to fit the fixed array, terminator included.
    lstrcpynW(lf.lfFaceName, widen(font.face).c_str(), LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

COLORREF colourOf(const layout::Colour& colour)
{
    // A system colour takes precedence over the RGB value and is read on each call, so it follows
    // the user's current colours.
    switch (colour.system) {
    case layout::SystemColour::ButtonFace: return GetSysColor(COLOR_BTNFACE);
    case layout::SystemColour::WindowText: return GetSysColor(COLOR_WINDOWTEXT);
    case layout::SystemColour::InfoText: return GetSysColor(COLOR_INFOTEXT);
    case layout::SystemColour::None: break;
    }
    return rgbOf(colour.rgb);
}

HICON programIcon(int size)
{
    // LR_SHARED leaves the icon to the system: callers must not destroy it, and repeated calls, as
    // in painting, do not pile up handles.
    return static_cast<HICON>(LoadImageW(instance(), MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON,
                                         size, size, LR_SHARED));
}

}  // namespace cvt::win

// Start-up of corvtune.exe's splash against a bare Windows-API program that
// shows the same picture in a plain window of the same size. Each sample is
// a child process of its own (this program, started again in one of the two
// modes), timed from just before the process is created to the end of the
// window's first paint, as the child reports it on the system-wide
// performance counter. Prints the median of each and their ratio.
//
//   startup_bench_win.exe [samples]     (under Wine: wine startup_bench_win.exe)

#include "ui/description/layout.h"
#include "ui/win32/application.h"
#include "ui/win32/cvtk3a.h"
#include "ui/win32/splashpicture.h"
#include "ui/win32/startup.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

long long now()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

// The program's own start-up up to the splash on screen: the application
// window, the picture decoded at the splash's size, the splash window and
// its first paint.
void realChild()
{
    cvt::win::initApplication(GetModuleHandleW(nullptr));
    const int dpi = cvt::win::dpiOf(nullptr);
    HBITMAP picture = cvt::win::loadSplashPicture(cvt::win::scaled(cvt::layout::SplashClient.width, dpi),
                                                  cvt::win::scaled(cvt::layout::SplashClient.height, dpi));
    TForm3 splash(picture);
    cvt::win::paintNow(splash);
    std::printf("%lld\n", now());
}

HBITMAP barePicture = nullptr;

LRESULT CALLBACK bareProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, barePicture);
        RECT r;
        GetClientRect(hwnd, &r);
        BitBlt(dc, 0, 0, r.right, r.bottom, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// The baseline: one plain window of the same client size with the same
// picture, decoded the same way, painted once.
void bareChild()
{
    const int dpi = cvt::win::dpiOf(nullptr);
    const int w = cvt::win::scaled(cvt::layout::SplashClient.width, dpi);
    const int h = cvt::win::scaled(cvt::layout::SplashClient.height, dpi);
    barePicture = cvt::win::loadSplashPicture(w, h);
    WNDCLASSW wc{};
    wc.lpfnWndProc = bareProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"BareSplash";
    RegisterClassW(&wc);
    RECT r{0, 0, w, h};
    AdjustWindowRect(&r, WS_CAPTION, FALSE);
    HWND hwnd = CreateWindowW(L"BareSplash", L"Splash", WS_CAPTION, CW_USEDEFAULT, CW_USEDEFAULT,
                              r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                              wc.hInstance, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    std::printf("%lld\n", now());
}

// Starts this program in a mode; the child's report less the start time,
// in milliseconds.
double sample(const wchar_t* mode)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" " + mode;

    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readEnd, writeEnd;
    CreatePipe(&readEnd, &writeEnd, &sa, 0);
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    const long long start = now();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                        &pi)) {
        std::fprintf(stderr, "could not start a sample\n");
        std::exit(1);
    }
    CloseHandle(writeEnd);
    std::string out;
    char buffer[64];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
        out.append(buffer, got);
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(readEnd);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const long long painted = std::atoll(out.c_str());
    return double(painted - start) * 1000.0 / double(frequency.QuadPart);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc > 1 && std::wcscmp(argv[1], L"--real") == 0) {
        realChild();
        return 0;
    }
    if (argc > 1 && std::wcscmp(argv[1], L"--bare") == 0) {
        bareChild();
        return 0;
    }
    const int samples = argc > 1 ? std::max(3, _wtoi(argv[1])) : 11;
    std::vector<double> real, bare;
    // One of each in turn, so a slow moment of the machine hits both.
    sample(L"--bare");  // warms the system's caches for both
    for (int i = 0; i < samples; ++i) {
        bare.push_back(sample(L"--bare"));
        real.push_back(sample(L"--real"));
    }
    const double r = median(real), b = median(bare);
    std::printf("samples: %d each\n", samples);
    std::printf("bare window first paint (median): %.1f ms\n", b);
    std::printf("splash first paint (median): %.1f ms\n", r);
    std::printf("startup time ratio: %.2f\n", r / b);
    return 0;
}

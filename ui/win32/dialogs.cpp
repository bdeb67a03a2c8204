#include "ui/win32/dialogs.h"

#include "common/texts.h"
#include "common/utf16.h"
#include "ui/win32/aboutbox.h"

#include <commdlg.h>

#include <vector>

namespace cvt::win {

void Dialogs::errorBox(HWND owner, const std::wstring& title, const std::wstring& text)
{
    MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

std::optional<std::wstring> Dialogs::openFile(HWND owner, const OpenFileRequest& request)
{
    // "name\0mask\0\0"
    std::wstring filter = request.filterName;
    filter += L'\0';
    filter += request.mask;
    filter += L'\0';
    std::vector<wchar_t> file(32768, L'\0');

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = DWORD(file.size());
    ofn.lpstrTitle = request.title.c_str();
    ofn.lpstrDefExt = request.defaultExt.c_str();
    // A typed name need not exist; no read-only check box; resizable.
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&ofn))
        return std::nullopt;
    return std::wstring(file.data());
}

void Dialogs::runAboutBox(AboutBox& box)
{
    box.runModal();
}

bool Dialogs::question(HWND owner, const std::wstring& title, const std::wstring& text)
{
    return MessageBoxW(owner, text.c_str(), title.c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2)
           == IDYES;
}

OpenFileRequest dataFileRequest()
{
    return {widen(text::OpenDataFileTitle), widen(text::OpenDataFileFilterName),
            widen(text::OpenDataFileMask), widen(text::OpenDataFileDefaultExt)};
}

namespace {
Dialogs realDialogs;
Dialogs* current = &realDialogs;
}  // namespace

Dialogs& dialogs()
{
    return *current;
}

void setDialogs(Dialogs* replacement)
{
    current = replacement ? replacement : &realDialogs;
}

}  // namespace cvt::win

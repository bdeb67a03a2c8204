#include "ui/win32/dialogs.h"

#include "common/utf16.h"
#include "objdata/gameplaces.h"
#include "platform/fileio.h"
#include "ui/flows/flows.h"
#include "ui/win32/aboutbox.h"
#include "ui/win32/com.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <vector>

namespace cvt::win {

void Dialogs::errorBox(HWND owner, const std::wstring& title, const std::wstring& text)
{
    MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

void Dialogs::warningBox(HWND owner, const std::wstring& title, const std::wstring& text)
{
    MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
}

namespace {

// The common item dialog, where the system has it: it can offer places.
// nullopt in `available` when it cannot be created; otherwise the pick, or
// nullopt for a cancel.
std::optional<std::wstring> itemDialog(HWND owner, const OpenFileRequest& request, bool& available)
{
    available = false;
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog))))
        return std::nullopt;
    available = true;

    dialog->SetTitle(request.title.c_str());
    const COMDLG_FILTERSPEC filter{request.filterName.c_str(), request.mask.c_str()};
    dialog->SetFileTypes(1, &filter);
    dialog->SetFileTypeIndex(1);
    dialog->SetDefaultExtension(request.defaultExt.c_str());
    // A typed name need not exist; only file system paths.
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    options &= ~FILEOPENDIALOGOPTIONS(FOS_FILEMUSTEXIST);
    dialog->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR);
    for (const std::wstring& place : request.places) {
        ComPtr<IShellItem> item;
        if (SUCCEEDED(SHCreateItemFromParsingName(place.c_str(), nullptr, IID_PPV_ARGS(&item))))
            dialog->AddPlace(item, FDAP_BOTTOM);  // a place it cannot show is left out
    }
    if (FAILED(dialog->Show(owner)))
        return std::nullopt;  // cancelled, or it could not open: as a cancel
    ComPtr<IShellItem> result;
    if (FAILED(dialog->GetResult(&result)))
        return std::nullopt;
    std::optional<std::wstring> path;
    wchar_t* name = nullptr;
    if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &name))) {
        path = std::wstring(name);
        CoTaskMemFree(name);
    }
    return path;
}

// The classic dialog, for a system without the item dialog: no places.
std::optional<std::wstring> classicDialog(HWND owner, const OpenFileRequest& request)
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

}  // namespace

std::optional<std::wstring> Dialogs::openFile(HWND owner, const OpenFileRequest& request)
{
    // The item dialog is a COM object; this thread may not have COM yet.
    const ComScope com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    bool available = false;
    auto picked = itemDialog(owner, request, available);
    if (!available)
        picked = classicDialog(owner, request);
    return picked;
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

Dialogs::ElevatedRun Dialogs::runElevated(HWND owner, const std::wstring& parameters)
{
    const std::wstring program = widen(platform::executablePath());
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    // The process to wait for; the prompt done before the call returns; a
    // failure shown in our own box only, not in one of the shell's first.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.hwnd = owner;
    info.lpVerb = L"runas";
    info.lpFile = program.c_str();
    info.lpParameters = parameters.c_str();
    info.nShow = SW_SHOWNORMAL;
    // The shell may hand the verb to an extension of its own, through COM.
    bool started;
    DWORD startError;
    {
        const ComScope com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        started = ShellExecuteExW(&info);
        startError = started ? 0 : GetLastError();
    }
    if (!started)
        return {startError, 0};
    if (!info.hProcess)
        return {ERROR_INVALID_HANDLE, 0};

    // Modal, as a dialog box is: the windows paint, but take no input, and
    // no second command starts before this one has ended.
    const bool wasEnabled = owner && !EnableWindow(owner, FALSE);
    bool quit = false;
    int quitCode = 0;
    while (MsgWaitForMultipleObjects(1, &info.hProcess, FALSE, INFINITE, QS_ALLINPUT)
           == WAIT_OBJECT_0 + 1) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = int(msg.wParam);
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if (wasEnabled) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
    if (quit)
        PostQuitMessage(quitCode);  // for the loop this one interrupted
    DWORD exitCode = 0;
    const DWORD error = GetExitCodeProcess(info.hProcess, &exitCode) ? 0 : GetLastError();
    CloseHandle(info.hProcess);
    return {error, exitCode};
}

OpenFileRequest openFileRequest(const flows::FileRequest& request)
{
    return {widen(request.title), widen(request.filterName), widen(request.mask),
            widen(request.defaultExt), {}};
}

OpenFileRequest dataFileRequest()
{
    return openFileRequest(flows::dataFileRequest());
}

namespace {
std::function<void(const PlaceFound&)> placeSearchForTests;
}  // namespace

void setGamePlaceSearchForTests(std::function<void(const PlaceFound&)> search)
{
    placeSearchForTests = std::move(search);
}

std::optional<std::string> askForFile(HWND owner, OpenFileRequest request, bool gamePlaces)
{
    // Looked for only now: most runs find the file and never ask. Off this
    // thread and within a deadline: the registry names folders on shares
    // that may no longer answer, and the window must not wait on them.
    if (gamePlaces) {
        auto search = placeSearchForTests ? placeSearchForTests : [](const PlaceFound& found) {
            searchWindowsGamePlaces(platform::readGameRegistry(), realFolderProbe(), found);
        };
        for (const std::string& place : findPlacesWithin(search))
            request.places.push_back(widen(place));
    }
    const auto picked = dialogs().openFile(owner, request);
    if (!picked)
        return std::nullopt;
    return narrow(*picked);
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

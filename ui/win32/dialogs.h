#pragma once
// The modal dialogs the windows open, behind one seam so tests can answer
// them without a person: install a Dialogs of your own with setDialogs()
// and restore with setDialogs(nullptr).

#include "objdata/gameplaces.h"
#include "ui/flows/window.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cvt::win {

class AboutBox;

struct OpenFileRequest {
    std::wstring title;
    std::wstring filterName;  // "Object Data"
    std::wstring mask;        // "*dat.dat"
    std::wstring defaultExt;  // without the dot
    // Folders offered in the dialog's side bar, besides the system's own.
    std::vector<std::wstring> places;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Stop icon, one OK button.
    virtual void errorBox(HWND owner, const std::wstring& title, const std::wstring& text);
    // Warning icon, one OK button: something the user should know, and
    // nothing stopped.
    virtual void warningBox(HWND owner, const std::wstring& title, const std::wstring& text);
    // The picked file's full path, or nullopt when cancelled.
    virtual std::optional<std::wstring> openFile(HWND owner, const OpenFileRequest& request);
    // Runs the About box until it is closed.
    virtual void runAboutBox(AboutBox& box);
    // Question icon, Yes and No (No the default, as the question guards what
    // cannot be undone); true for Yes.
    virtual bool question(HWND owner, const std::wstring& title, const std::wstring& text);

    // This program run again as administrator with `parameters`, after the
    // system's own prompt, and waited for with `owner` kept from input.
    // `error` is the system error that kept it from running
    // (ERROR_CANCELLED: the user said no), else 0 and `exitCode` is its exit
    // status.
    struct ElevatedRun {
        DWORD error = 0;
        DWORD exitCode = 0;
    };
    virtual ElevatedRun runElevated(HWND owner, const std::wstring& parameters);
};

// A flow's file request as the open dialog takes it.
OpenFileRequest openFileRequest(const flows::FileRequest& request);
// The data file's open dialog, as the flows ask for it.
OpenFileRequest dataFileRequest();

// Shows `request` owned by `owner`; with `gamePlaces`, the places where the
// game may be (its install folder, the Steam libraries) in its side bar.
// The picked file's path, or nullopt when cancelled. The places are looked
// for off the window's thread, for a second at most (findPlacesWithin).
std::optional<std::string> askForFile(HWND owner, OpenFileRequest request, bool gamePlaces);

// Tests: what stands in for the search of the registry and the disk
// (nullptr: the real one).
void setGamePlaceSearchForTests(std::function<void(const PlaceFound&)> search);

Dialogs& dialogs();
void setDialogs(Dialogs* replacement);  // nullptr: the real dialogs again

}  // namespace cvt::win

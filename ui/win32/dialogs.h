#pragma once
// The modal dialogs the windows open, behind one seam so tests can answer
// them without a person: install a Dialogs of your own with setDialogs()
// and restore with setDialogs(nullptr).

#include <windows.h>

#include <optional>
#include <string>

namespace cvt::win {

class AboutBox;

struct OpenFileRequest {
    std::wstring title;
    std::wstring filterName;  // "Object Data"
    std::wstring mask;        // "*dat.dat"
    std::wstring defaultExt;  // without the dot
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Stop icon, one OK button.
    virtual void errorBox(HWND owner, const std::wstring& title, const std::wstring& text);
    // The picked file's full path, or nullopt when cancelled.
    virtual std::optional<std::wstring> openFile(HWND owner, const OpenFileRequest& request);
    // Runs the About box until it is closed.
    virtual void runAboutBox(AboutBox& box);
};

Dialogs& dialogs();
void setDialogs(Dialogs* replacement);  // nullptr: the real dialogs again

}  // namespace cvt::win

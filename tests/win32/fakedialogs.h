/*
 * Stands in for the program's modal boxes, so a test runs on without a user. Each call is recorded
 * first and then answered from what the test set beforehand: nextFile, answer, onAbout or
 * onElevated. Those settings are not used up by a call; they hold until the test changes them.
 */
#pragma once
// Answers the Windows program's dialogs in tests and records what they
// were asked.

#include "ui/win32/aboutbox.h"
#include "ui/win32/dialogs.h"
#include "ui/win32/wintext.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cvt::test {

class FakeDialogs : public cvt::win::Dialogs {
public:
    FakeDialogs() { cvt::win::setDialogs(this); }
    // Leaves no dialogs registered rather than bringing back an earlier object, so keep one
    // instance alive at a time.
    ~FakeDialogs() override { cvt::win::setDialogs(nullptr); }

    void errorBox(HWND, const std::wstring& title, const std::wstring& text) override
    {
        errorTitles.push_back(cvt::narrow(title));
        errors.push_back(cvt::narrow(text));
    }

    void warningBox(HWND, const std::wstring&, const std::wstring& text) override
    {
        warnings.push_back(cvt::narrow(text));
    }

    std::optional<std::wstring> openFile(HWND, const cvt::win::OpenFileRequest& request) override
    {
        ++openCount;
        lastRequest = request;
        return nextFile;
    }

    void runAboutBox(cvt::win::AboutBox& box) override
    {
        ++aboutCount;
        if (onAbout)
            onAbout(box);
    }

    bool question(HWND owner, const std::wstring& title, const std::wstring& text) override
    {
        // The three lists grow together: index i is the same question in each, unless a test
        // clears only some of them.
        questionOwners.push_back(owner);
        questionTitles.push_back(cvt::narrow(title));
        questions.push_back(cvt::narrow(text));
        return answer;
    }

    ElevatedRun runElevated(HWND owner, const std::wstring& parameters) override
    {
        elevatedOwners.push_back(owner);
        elevatedRuns.push_back(parameters);
        // A nonzero first member means the program never ran; {0, 1} means it ran and exited with
        // status 1.
        return onElevated ? onElevated(parameters) : ElevatedRun{ERROR_CANCELLED, 0};
    }

    std::optional<std::wstring> nextFile;  // nullopt: the user cancels
    bool answer = true;                    // to every question: Yes
    std::vector<HWND> questionOwners;
    std::vector<std::string> questionTitles;
    std::vector<std::string> questions;
    int openCount = 0;
    // Overwritten by each openFile, so it holds defaults while openCount is 0.
    cvt::win::OpenFileRequest lastRequest;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;  // the warning boxes' texts
    std::vector<std::string> errorTitles;
    int aboutCount = 0;
    std::function<void(cvt::win::AboutBox&)> onAbout;
    // What the run as administrator does; unset, the user refuses the prompt.
    std::function<ElevatedRun(const std::wstring&)> onElevated;
    std::vector<HWND> elevatedOwners;
    std::vector<std::wstring> elevatedRuns;
};

}  // namespace cvt::test

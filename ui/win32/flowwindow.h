#pragma once
// What the flows ask of a window of the Windows front-end: its question,
// error and warning boxes, the data file's open dialog, the main window's
// fields, and this program run again as administrator.

#include "ui/flows/window.h"

#include <functional>

namespace cvt::win {

class Form;

class FlowWindow final : public flows::Window {
public:
    using ShowValues = std::function<void(const flows::DataFileView&)>;

    // Boxes and dialogs belong to `owner`; `showValues` puts a data file's
    // path and values on the main window.
    FlowWindow(const Form& owner, ShowValues showValues);

    bool ask(const std::string& question) override;
    void showError(const std::string& message) override;
    void showNote(const std::string& note) override;
    std::optional<std::string> pickFile(const flows::FileRequest& request) override;
    void showValues(const flows::DataFileView& view) override;
    flows::ElevatedRun runAsAdministrator(const std::vector<std::string>& arguments) override;

private:
    const Form& owner_;
    ShowValues showValues_;
};

}  // namespace cvt::win

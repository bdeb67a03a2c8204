#pragma once
// What the flows ask of a Qt window: its question, error and warning
// boxes, the data file's open dialog, and the main window's fields.

#include "objdata/gameplaces.h"
#include "ui/flows/window.h"

#include <functional>

class QWidget;

namespace cvt::ui {

class FlowWindow final : public flows::Window {
public:
    using ShowValues = std::function<void(const flows::DataFileView&)>;

    // Boxes and dialogs belong to `owner`'s window; `showValues` puts a data
    // file's path and values on the main window; `placeSearch` finds the
    // game's places the open dialog offers (a test may replace it later).
    FlowWindow(QWidget* owner, ShowValues showValues,
               const PlaceSearch& placeSearch = defaultSearch);

    bool ask(const std::string& question) override;
    void showError(const std::string& message) override;
    void showNote(const std::string& note) override;
    std::optional<std::string> pickFile(const flows::FileRequest& request) override;
    void showValues(const flows::DataFileView& view) override;

private:
    static const PlaceSearch defaultSearch;

    QWidget* owner_;
    ShowValues showValues_;
    const PlaceSearch& placeSearch_;
};

}  // namespace cvt::ui

/*
 * Carries the flows' requests to Qt: texts are converted from std::string to QString and go to the
 * dialog functions with the stored owner, while a data file's values go to the callback given at
 * construction.
 */
#include "ui/qt/flowwindow.h"

#include "common/errors.h"
#include "common/windowtexts.h"
#include "ui/qt/datafiledialog.h"
#include "ui/qt/dialogs.h"
#include "ui/qt/errorbox.h"

#include <QWidget>

namespace cvt::ui {

const PlaceSearch FlowWindow::defaultSearch = searchGamePlaces;

// placeSearch is kept by reference, so the caller's object must outlive this one; the static
// default does.
FlowWindow::FlowWindow(QWidget* owner, ShowValues showValues, const PlaceSearch& placeSearch)
    : owner_(owner), showValues_(std::move(showValues)), placeSearch_(placeSearch)
{
}

bool FlowWindow::ask(const std::string& question)
{
    return dialogs().question(owner_, QString::fromUtf8(text::ApplicationTitle),
                              QString::fromStdString(question));
}

void FlowWindow::showError(const std::string& message)
{
    showErrorBox(owner_, QString::fromStdString(message));
}

void FlowWindow::showNote(const std::string& note)
{
    dialogs().warningBox(owner_, QString::fromUtf8(text::ApplicationTitle),
                         QString::fromStdString(cvt::errorBoxText(note)));
}

std::optional<std::string> FlowWindow::pickFile(const flows::FileRequest& request)
{
    OpenFileRequest dialog;
    dialog.title = QString::fromStdString(request.title);
    // Qt's filter form: name "Data" and mask "*.dat" give "Data (*.dat)".
    dialog.filter = QString::fromStdString(request.filterName + " (" + request.mask + ")");
    dialog.defaultSuffix = QString::fromStdString(request.defaultExt);
    return askForFile(owner_, dialog, request.gamePlaces ? &placeSearch_ : nullptr);
}

void FlowWindow::showValues(const flows::DataFileView& view)
{
    // An empty callback would throw std::bad_function_call here.
    showValues_(view);
}

}  // namespace cvt::ui

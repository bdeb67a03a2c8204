#include "ui/qt/datafiledialog.h"

#include <QFile>

namespace cvt::ui {

std::optional<std::string> askForFile(QWidget* owner, OpenFileRequest request,
                                      const PlaceSearch* gamePlaces)
{
    // Looked for only now: most runs find the file and never ask. Off this
    // thread and within a deadline: a folder that stopped answering must
    // not hold the window, nor the dialog, for longer.
    if (gamePlaces)
        for (const std::string& place : findGamePlacesWithin(currentPlaceEnvironment(), *gamePlaces))
            request.places << QFile::decodeName(QByteArray::fromStdString(place));
    const auto picked = dialogs().openFile(owner, request);
    if (!picked)
        return std::nullopt;
    return QFile::encodeName(*picked).toStdString();
}

}  // namespace cvt::ui

#include "ui/qt/datafiledialog.h"

#include "common/errors.h"
#include "common/errortexts.h"
#include "common/windowtexts.h"
#include "objdata/gameplaces.h"
#include "objdata/resemblance.h"

#include <QFile>

namespace cvt::ui {

OpenFileRequest dataFileRequest()
{
    OpenFileRequest request;
    request.title = QString::fromUtf8(text::OpenDataFileTitle);
    request.filter = QString::fromUtf8(text::OpenDataFileFilterName) + " ("
                     + QString::fromUtf8(text::OpenDataFileMask) + ")";
    request.defaultSuffix = QString::fromUtf8(text::OpenDataFileDefaultExt);
    return request;
}

std::optional<std::string> askForDataFile(QWidget* owner, OpenFileRequest request,
                                          const PlaceSearch& search)
{
    // Looked for only now: most runs find the file and never ask. Off this
    // thread and within a deadline: a folder that stopped answering must
    // not hold the window, nor the dialog, for longer.
    for (const std::string& place : findGamePlacesWithin(currentPlaceEnvironment(), search))
        request.places << QFile::decodeName(QByteArray::fromStdString(place));
    const auto picked = dialogs().openFile(owner, request);
    if (!picked)
        return std::nullopt;
    const std::string path = QFile::encodeName(*picked).toStdString();
    // Any file may be picked and is used; one that does not look like a
    // data file was most likely picked by mistake, so the user hears of it
    // before a Save changes it. A file that cannot be read is left to the
    // command that uses it, which says so.
    try {
        if (const auto reason = readUnlikeDataFile(path))
            dialogs().warningBox(owner, QString::fromUtf8(text::ApplicationTitle),
                                 QString::fromUtf8(text::unlikeDataFilePicked(*reason)));
    } catch (const UserError&) {
    }
    return path;
}

}  // namespace cvt::ui

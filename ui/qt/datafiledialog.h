#pragma once
// The open dialog for the data file: the welcome window shows it when the
// game's file is not where it was, the main window's "Open" whenever the
// player wants another copy of the game. Both ask the same way.

#include "objdata/gameplaces.h"
#include "ui/qt/dialogs.h"

#include <optional>
#include <string>

class QWidget;

namespace cvt::ui {

// Its title, filter and default suffix.
OpenFileRequest dataFileRequest();

// Shows `request` owned by `owner`, with the places where games hide under
// Wine and Steam in its side bar, as `search` finds them within its
// deadline (a test stands in for it). The picked file's path, or nullopt
// when cancelled.
std::optional<std::string> askForDataFile(QWidget* owner, OpenFileRequest request,
                                          const PlaceSearch& search = searchGamePlaces);

}  // namespace cvt::ui

#pragma once
// The open dialog as the flows ask for it: for the data file, the welcome
// window shows it when the game's file is not where it was, the main
// window's "Open" whenever the player wants another copy of the game.

#include "objdata/gameplaces.h"
#include "ui/qt/dialogs.h"

#include <optional>
#include <string>

class QWidget;

namespace cvt::ui {

// Shows `request` owned by `owner`; with `gamePlaces`, the places where
// games hide under Wine and Steam in its side bar, as that search finds
// them within its deadline (a test stands in for it). The picked file's
// path, or nullopt when cancelled.
std::optional<std::string> askForFile(QWidget* owner, OpenFileRequest request,
                                      const PlaceSearch* gamePlaces);

}  // namespace cvt::ui

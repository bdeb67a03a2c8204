#pragma once
// The texts of the history of changes, Undo and Redo.

#include <string>

namespace cvt::text {

// What a change touched, in the words of the main window.
inline constexpr const char* ImpactFlashes = "impact flashes";

// A history file that could not be read, after it was moved aside.
std::string historySetAside(const std::string& movedTo);

inline constexpr const char* NothingToUndo = "There is no change to undo";
inline constexpr const char* NothingToRedo = "There is no undone change to redo";

// Undo or Redo refused because the fields no longer hold what the change
// wrote: "Nothing was undone: the Aircraft ranges in the data file are not
// those the last change left there; the game or another program has changed
// the file since". `what` is a category's label or ImpactFlashes; empty
// when the fields lie past the file's end.
std::string undoRefused(const std::string& what, bool redo);

}  // namespace cvt::text

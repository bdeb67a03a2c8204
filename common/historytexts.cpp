#include "common/historytexts.h"

namespace cvt::text {

std::string historySetAside(const std::string& movedTo)
{
    return "The history of changes to this data file could not be read; it was moved to "
           + movedTo + " and a new one is started";
}

std::string undoRefused(const std::string& what, bool redo)
{
    const std::string head = redo ? "Nothing was redone: " : "Nothing was undone: ";
    const std::string by = redo ? "the undo" : "the last change";
    const std::string tail = "; the game or another program has changed the file since";
    if (what.empty())
        return head + "the data file is shorter than when " + by + " was made" + tail;
    const std::string noun = what == ImpactFlashes ? "the " + what : "the " + what + " ranges";
    return head + noun + " in the data file are not those " + by + " left there" + tail;
}

}  // namespace cvt::text

#pragma once
// What the windows do, written once for every front-end: which question is
// asked before which step, what is shown after, and which failure ends a
// flow. A window's handler gathers its controls' values and calls one of
// these; the flow runs the commands and talks back through the window
// (ui/flows/window.h). Every flow shows its own failures in the window's
// error box and returns; nothing it raises reaches the toolkit.
//
// Every change to the data file goes through one path (change()): the
// no-copy question, the run as administrator when rights are missing, and
// the notes after it. A new command that changes the file takes that path
// and gets all three.

#include "objdata/categories.h"
#include "objdata/commands.h"
#include "platform/elevation.h"
#include "settings/cvtkini.h"
#include "ui/flows/window.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cvt::flows {

// The open dialog for the data file: its title, filter and extension.
FileRequest dataFileRequest();

class Flows {
public:
    // `window` answers this flow's questions; the settings store outlives it.
    Flows(Window& window, const IniStore& settings) : window_(window), settings_(settings) {}

    // The welcome window is shown: settles DataFilePath for the run, from
    // the settings or the player's pick, and shows it with its values.
    // False when the player cancelled the pick: the program is to end.
    bool findDataFile();

    // The main window is made: the values the settings remember, before any
    // data file is known. The option's value is shown as read.
    void showRememberedValues();

    // Shows DataFilePath and the values the fields start from for it: the
    // remembered ones, else the file's own.
    void showDataFile();

    // "Save": the eight ranges as the fields hold them and the option.
    void save(const RangeValues& ranges, int32_t option);
    // The option ticked or cleared: its preset into the file at once.
    void optionClicked(int32_t option);
    // "Open": another copy of the game. Cancelling changes nothing.
    void open();
    // "Restore": the game's own values back, after a question that says
    // what the copy is.
    void restore();

protected:
    // How a change went: done here (with what the command did), done by a
    // run as administrator (which reports nothing back), refused by that run
    // (which showed why), or not done (the player said no).
    struct Changed {
        enum class Where { NotDone, Here, Elevated, RefusedElsewhere };
        Where where = Where::NotDone;
        std::optional<CommandResult> result;
        explicit operator bool() const { return where == Where::Here || where == Where::Elevated; }
    };
    using Command = std::function<CommandResult(ChangeOptions)>;
    using Arguments = std::function<std::vector<std::string>(ChangeOptions)>;

    // Runs a command that changes the data file. No copy could be kept:
    // asks before going on without one. Refused for want of rights where an
    // administrator could do it: shows the refusal and offers that run.
    // After it went through, runs `afterwards` (showing the outcome, say),
    // then tells what the player should know. Failures other than those are
    // raised.
    Changed change(const Command& command, const Arguments& elevatedArguments,
                   const std::function<void()>& afterwards = {});

    // Shows any failure of `body` in the error box.
    void guarded(const std::function<void()>& body);

    Window& window_;
    const IniStore& settings_;

private:
    Changed runOrElevate(const Command& command, const Arguments& elevatedArguments,
                         ChangeOptions options);
    void tellAfterChange(const Changed& changed);
    void offerNewCopy(const std::string& path);
    std::optional<std::string> pickDataFile();
};

// Tests: the facts the elevation step decides from (nullptr: the system's).
void setElevationFactsForTests(std::function<platform::ElevationFacts(const std::string&)> facts);

}  // namespace cvt::flows

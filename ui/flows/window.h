#pragma once
// What a flow asks of the window it runs for. Each front-end implements it
// with its own boxes and dialogs; a flow never knows which toolkit answers.
// Texts arrive as the program's own words (UTF-8) and are shown as given,
// with the error box's full-stop rule for errors and notes.

#include "objdata/categories.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cvt::flows {

// A file for the player to pick: the data file's open dialog today, a
// preset to import later.
struct FileRequest {
    std::string title;
    std::string filterName;  // "Object Data"
    std::string mask;        // "*dat.dat"
    std::string defaultExt;  // without the dot
    // Offer the folders where the game may be installed beside the system's
    // own places: only a front-end knows how to look for them there.
    bool gamePlaces = false;
};

// What the main window shows of a data file: its path in the path label,
// the values in the range fields and the option. Grows with what the window
// shows (what Undo would take back, say) without a new call.
struct DataFileView {
    std::string path;     // empty: no file chosen, the label keeps its text
    RangeValues ranges{};  // in the order of Categories
    int32_t option = 0;   // the options group's value, shown as read
};

// A run of this program as administrator, as the system reports it.
struct ElevatedRun {
    enum class Start { Ran, Declined, Failed };
    Start start = Start::Declined;
    unsigned long systemError = 0;  // Failed: why it could not start
    unsigned long exitCode = 0;     // Ran: its exit status
};

class Window {
public:
    virtual ~Window() = default;

    // Yes or No, with No the default: every question guards a change that
    // cannot be taken back by itself. True for Yes.
    virtual bool ask(const std::string& question) = 0;
    // The one error box: something stopped.
    virtual void showError(const std::string& message) = 0;
    // Something the player should know; nothing stopped.
    virtual void showNote(const std::string& note) = 0;
    // The picked file's path, or nullopt when the player cancelled.
    virtual std::optional<std::string> pickFile(const FileRequest& request) = 0;
    virtual void showValues(const DataFileView& view) = 0;
    // This program run again with `arguments`, with the rights an
    // administrator lends after the system asks, and waited for. Only asked
    // for where the system has such rights to lend (Windows); elsewhere the
    // run never starts.
    virtual ElevatedRun runAsAdministrator(const std::vector<std::string>& arguments);
};

}  // namespace cvt::flows

#pragma once
// What the views are given to report: show's whole picture of a data file,
// and what set, restore and keep-copy did.

#include "objdata/backup.h"
#include "objdata/commands.h"
#include "objdata/startvalues.h"
#include "objdata/summary.h"

#include <optional>
#include <string>

namespace cvt::cli {

struct ShowReport {
    std::string dataFile;
    std::string settingsFile;
    DataFileSummary summary;
    std::optional<CopyInfo> copy;
    // The copy's own summary; nothing when there is no copy or it cannot
    // be read.
    std::optional<DataFileSummary> copySummary;
    SavedValues saved;
};

struct ChangeReport {
    enum class Command { Set, Restore, KeepCopy } command;
    std::string dataFile;
    CommandResult result;
    bool dryRun = false;
};

}  // namespace cvt::cli

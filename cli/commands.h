#pragma once
// The commands a parsed command line runs, over the core's Save, option
// and Restore. Each returns the exit status and lets the core's UserError
// through.

#include "cli/console.h"
#include "cli/parse.h"
#include "settings/cvtkini.h"

namespace cvt::cli {

int runShow(const Parsed& p, Console& console, const IniStore& settings);
// set with values, or with --flash alone.
int runSet(const Parsed& p, Console& console, const IniStore& settings);
// Asks first unless given --yes; the caller has made sure one of the two
// can happen.
int runRestore(const Parsed& p, Console& console, const IniStore& settings);

}  // namespace cvt::cli

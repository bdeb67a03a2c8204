#pragma once
// The last step of every change to a data file, shared by Save, the option
// command, set and Restore.

#include "objdata/objdat.h"
#include "platform/datafile.h"

namespace cvt {

// Carries out the plan on the open file and makes it durable. Raises the
// walk's failure after storing what the walk would have stored before it.
void storeDurably(platform::DataFile& file, const StorePlan& plan);

}  // namespace cvt

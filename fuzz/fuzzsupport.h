#pragma once
// What both fuzz targets share, beside the tests' file helpers
// (tests/support/testfiles.h): a private working directory and a check that ends the run with a message, which
// libFuzzer then reports as a crash together with the input.

#include <string>

namespace cvt::fuzz {

// A directory of this process's own, on a memory file system when there is
// one (the settings writer flushes every write to disk), removed at exit.
const std::string& workDirectory();

// True when `name` is the only entry of `directory`.
bool onlyEntry(const std::string& directory, const std::string& name);

// Aborts with `what` when `ok` is false.
void check(bool ok, const char* what);

}  // namespace cvt::fuzz

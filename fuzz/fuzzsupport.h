#pragma once
// What both fuzz targets share: a private working directory, whole-file
// reads and writes, and a check that ends the run with a message, which
// libFuzzer then reports as a crash together with the input.

#include <string>

namespace cvt::fuzz {

// A directory of this process's own, on a memory file system when there is
// one (the settings writer flushes every write to disk), removed at exit.
const std::string& workDirectory();

void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);

// True when `name` is the only entry of `directory`.
bool onlyEntry(const std::string& directory, const std::string& name);

// Aborts with `what` when `ok` is false.
void check(bool ok, const char* what);

}  // namespace cvt::fuzz

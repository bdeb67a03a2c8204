#pragma once
// Seams for tests and benchmarks of the data file layer, on every system.

#include <cstdint>

namespace cvt::platform {

// Makes every later open of the data file behave as on a file system that
// refuses a shared writable mapping, so the plain reads and writes it falls
// back to can be checked on any machine.
void refuseMappingsForTests(bool refuse);

// How many write calls (pwrite, WriteFile) the data file layer has issued in
// this process so far; stores through a mapping issue none.
uint64_t dataFileWriteCalls();

}  // namespace cvt::platform

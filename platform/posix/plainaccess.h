#pragma once
// A seam for tests: make every later open of the data file behave as on a
// file system that refuses a shared writable mapping, so the plain reads and
// writes it falls back to can be checked on any machine.

namespace cvt::platform {

void refuseMappingsForTests(bool refuse);

}  // namespace cvt::platform

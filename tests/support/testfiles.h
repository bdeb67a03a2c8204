#pragma once
// Temporary directories and small object data files for tests.

#include "objdata/categories.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace cvt::test {

// The program keeps paths in UTF-8; std::filesystem would read a narrow
// string in the ANSI code page on Windows.
std::filesystem::path fsPath(const std::string& utf8);
std::string utf8Of(const std::filesystem::path& path);

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The text of the program's error that `command` raises, or "(no
// failure)".
std::string failureOf(const std::function<void()>& command);

// A symbolic link at `link` leading to an existing `target` (as written, so
// a relative target is relative to the link's folder). False where the
// system or the account may not make one.
bool makeSymbolicLink(const std::string& target, const std::string& link);

// The names of the entries in `directory`, sorted.
std::vector<std::string> namesIn(const std::string& directory);

std::string readBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);

// One record of an object data file, before it is laid out.
struct Record {
    int32_t code;
    int32_t subCode;
    std::array<int32_t, 5> ranges{};
};

// A file image: a header with `count` at offset 20 (default: the number of
// records) and recognisable filler in every opaque byte.
std::string makeDataFile(const std::vector<Record>& records, int count = -1);

int32_t fieldAt(const std::string& bytes, size_t offset);
uint16_t countAt(const std::string& bytes);

// What a walk that reads and writes one field at a time leaves in a file
// image. It reads or writes a field only when it lies wholly inside the
// file, and fails at the first one that does not, keeping what it stored
// before.
struct Walked {
    std::string bytes;
    bool failed = false;
};
Walked walkSave(std::string bytes, const RangeValues& ranges, int32_t option);
Walked walkFlashOption(std::string bytes, int32_t option);

}  // namespace cvt::test

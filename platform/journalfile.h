#pragma once
// A file that grows by whole records appended at its end, each durable
// before the caller goes on: the history of changes (objdata/history.h).
// POSIX and Windows halves in platform/*/.

#include <cstdint>
#include <string>
#include <string_view>

namespace cvt::platform {

// Writes `data` at byte `at` of the file `path`, made when missing (its
// folder too), after cutting off whatever lies past `at`: the part of a
// record a killed run left there. A file shorter than `at` was changed by
// someone else since it was read, and is refused. With `durable`, returns
// only once the bytes, and a new file's name, are on the disk. False on any
// failure; the file then holds its first `at` bytes and maybe a part of
// `data`, which the next reader drops as it would a killed run's.
bool writeJournalTail(const std::string& path, uint64_t at, std::string_view data, bool durable);

// Moves `path` to `aside`, replacing anything there. False on failure.
bool moveAside(const std::string& path, const std::string& aside);

}  // namespace cvt::platform

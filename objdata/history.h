#pragma once
// The history of changes this program made to one data file, for Undo, Redo
// and the list of what changed when.
//
// One history per data file, by its identity (platform/identity.h), in the
// settings folder beside the copy's records:
// "objdat.dat.1f0c9a3b5d7e2468.history". Each change is one entry: when,
// from where, the ranges and the impact flashes before and after, and every
// 4-byte field it stores with the bytes before and after, so that Undo puts
// back exactly what was there, whatever ranges a category's records held.
//
// An entry is written durably before the change's first store, as pending,
// and marked made after the data file's flush. The mark itself is not
// flushed: a pending entry is settled by the next reader from the data
// file's bytes (made when a field holds what it wrote, dropped when none
// does), so a kill at any instant leaves a history that says "not made" or
// "made", never a wrong one.
//
// The history keeps the last HistoryKept changes. Older ones are dropped
// from the file when it next holds HistorySlack more than that, and cannot
// be undone any more. A history that cannot be read is moved aside (".unreadable"
// added to its name), with a warning, and a new one is started: it never
// stops a change. A history of a later format than this program's is left
// alone, neither read nor written.
//
// The file (UTF-8 text, lines ending in LF), format 1:
//
//   corvtune history 1
//   file /home/p/Games/CV3D/objdat.dat
//   change 7 2026-12-18T10:14:18Z window save
//   range acmax 3 1000 12000          settings key, records, before, after
//   flash 2 normal reduced            records, preset before, after (or mixed)
//   fields 5                          4-byte fields stored, in the lines below
//   put 12000 1000 140 +300*2         after, before, offsets: the first, then
//                                     steps (+300*2: two steps of 300)
//   put 5 299 1140 +4*4
//   end 7 8f1c22a0                    the entry's CRC-32 from "change" on
//   done 7                            made; "part 7" made in part (a run
//                                     killed among its stores), "void 7"
//                                     never made
//
// "change" names when (UTC), from where ("window" or "command-line") and
// what: save, option, set, restore, undo, redo or reapply; an undo names
// the change it takes back as a fifth word, a redo the undo it takes back.
// A reader of format 1 refuses any other first line; a later format that
// only adds lines keeps the number, anything else raises it.

#include "objdata/categories.h"
#include "platform/identity.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cvt {

inline constexpr int HistoryFormat = 1;
inline constexpr size_t HistoryKept = 100;
inline constexpr size_t HistorySlack = 50;
inline constexpr const char* HistorySuffix = ".history";
inline constexpr const char* UnreadableSuffix = ".unreadable";

enum class ChangeFrom { Window, CommandLine };
enum class ChangeKind { Save, Option, Set, Restore, Undo, Redo, Reapply };

struct FieldChange {
    int64_t offset;
    int32_t before;
    int32_t after;
};

struct RangeMove {
    uint32_t records = 0;
    int32_t before = 0;  // the range most of the records held (ties: the larger)
    int32_t after = 0;
};
struct FlashMove {
    uint32_t records = 0;
    std::optional<size_t> before;  // index into FlashPresets; nothing: mixed
    std::optional<size_t> after;
};

enum class EntryState {
    Pending,     // written ahead; the change may or may not have begun
    Made,
    PartlyMade,  // a run stopped among its stores: each field holds before or after
};

struct HistoryEntry {
    uint64_t id = 0;
    int64_t when = 0;  // seconds since 1970, UTC
    ChangeFrom from = ChangeFrom::Window;
    ChangeKind kind = ChangeKind::Save;
    uint64_t target = 0;  // an undo's change, a redo's undo
    // In the order of Categories; only what the change set.
    std::array<std::optional<RangeMove>, CategoryCount> ranges;
    std::optional<FlashMove> flash;
    std::vector<FieldChange> fields;  // by offset
    EntryState state = EntryState::Pending;
};

// The history's file for a data file: in `settingsFolder` (ending with a
// separator), named after the data file and its identity number.
std::string historyPath(const platform::FileIdentity& identity, const std::string& settingsFolder);

class History {
public:
    // Reads the history at `path` of the data file `dataFile` (its identity's
    // path, named in the file for a reader); never throws. A file that
    // cannot be read is moved aside and warning() says so; a missing one is
    // empty.
    explicit History(std::string path, std::string dataFile = {});

    const std::string& path() const { return path_; }
    // Oldest first: the last HistoryKept entries, pending ones included,
    // those never made left out.
    const std::vector<HistoryEntry>& entries() const { return entries_; }
    // Set when the file was moved aside on reading, for the user.
    const std::string& warning() const { return warning_; }
    // False for a history of a later format: it is left as it is.
    bool writable() const { return writable_; }

    // Settles pending entries from the data file's bytes as they are now:
    // made when every field holds what it wrote, never made when none does,
    // else made in part. Marks appended, not flushed.
    void settle(std::span<const unsigned char> dataFile);

    // Writes `entry` durably at the end as pending and gives it its id and,
    // when it has none, the time now. False when the history cannot be
    // written (the caller goes on without it).
    bool begin(HistoryEntry& entry);
    // Marks the entry made (not flushed), then drops the oldest entries
    // when the file holds HistorySlack more than it keeps. False when
    // either write failed; the next reader settles the entry.
    bool finish(uint64_t id, EntryState state = EntryState::Made);

    // What Undo would take back: the last made change not taken back; and
    // what Redo would: the last undo since the last other change. Entries
    // dropped for age are out of reach.
    const HistoryEntry* toUndo() const;
    const HistoryEntry* toRedo() const;
    // The last made entry of any kind, which the data file should still
    // reflect.
    const HistoryEntry* lastMade() const;

private:
    void read();
    bool rewrite();
    bool append(const std::string& text, bool durable);

    std::string path_;
    std::string fileLine_;  // the data file, for the "file" line
    std::vector<HistoryEntry> entries_;
    std::string warning_;
    bool writable_ = true;
    uint64_t validLength_ = 0;  // bytes up to the end of the last whole line
    uint64_t nextId_ = 1;
    size_t entriesInFile_ = 0;
};

// The file's text of one entry (its "change" to "end" lines, and its mark
// when made), and back; for the tests and the fuzzing of the reader.
std::string formatEntry(const HistoryEntry& entry);

// Whether `entry`'s fields all hold what it wrote (with `orBefore`, each
// that or what it held before). A field past the end of the file does not.
bool holdsWhatItWrote(const HistoryEntry& entry, std::span<const unsigned char> dataFile,
                      bool orBefore = false);

// The fields that take `entry` back: each from what it wrote to what it
// held before, only those that do not hold that already. Throws UserError,
// changing nothing, when a field holds neither what the entry wrote nor
// (for an entry made in part) what it held before: the text names the
// category whose records differ and says the game or another program has
// changed the file. `redo`: the entry is an undo being taken back.
std::vector<FieldChange> takeBack(const HistoryEntry& entry,
                                  std::span<const unsigned char> dataFile, bool redo);

// The entry of an Undo or Redo of `entry` with those fields: its kind and
// target, and the entry's ranges and impact flashes the other way round.
HistoryEntry takeBackEntry(const HistoryEntry& entry, std::vector<FieldChange> fields,
                           bool redo);

}  // namespace cvt

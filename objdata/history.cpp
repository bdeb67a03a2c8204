/*
 * Keeps a text journal of the changes made to a data file, from which Undo and Redo are worked
 * out. A change is first appended by begin() as a checksummed record, and finish() later adds a
 * mark line saying how it ended; settle() judges records that got no mark by looking at the data
 * file itself. read() rebuilds the entries and the length of the sound part of the file, and
 * append() writes from that length on. takeBack() turns an entry into the reverse field changes
 * and takeBackEntry() wraps them as a new entry, ready for begin().
 */
#include "objdata/history.h"

#include "common/errors.h"
#include "common/historytexts.h"
#include "objdata/backup.h"
#include "objdata/objdat.h"
#include "platform/fileio.h"
#include "platform/backupfile.h"
#include "platform/journalfile.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <string_view>

namespace cvt {

namespace {

// The space at the end belongs to it: the format number starts right behind, and read() cuts it
// off by this length.
constexpr std::string_view Magic = "corvtune history ";

// The position in this list is the number of the ChangeKind: formatEntry() indexes it by the kind
// and read() casts the index back. Its order must stay that of the enum, and a changed word would
// make files already written unreadable.
constexpr std::array<const char*, 7> KindNames{"save", "option", "set", "restore",
                                               "undo", "redo", "reapply"};
constexpr std::array<const char*, 3> PresetNames{"normal", "reduced", "other"};
constexpr const char* Mixed = "mixed";

// CRC-32 (the polynomial of zip and PNG), so that a record torn by a power
// cut, or edited by hand, is not taken for one this program wrote.
uint32_t crc32(std::string_view bytes)
{
    // Filled once, on the first call. Entry i is what byte i leaves after eight shifts, lowest bit
    // first, so the loop below can take a whole byte per step.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Starting from all ones makes zero bytes at the front count too; from zero they would leave
    // no trace. The same bits are flipped again at the end. The usual check text "123456789" gives
    // cbf43926.
    uint32_t c = 0xFFFFFFFFu;
    for (const char ch : bytes)
        c = table[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // The year is taken to begin in March, which puts the leap day at its very end. January and
    // February therefore belong to the year before.
    y -= m <= 2;
    // Whole spans of 400 years, rounded down: division cuts toward zero, so negative years are
    // first lowered by 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Days before the month, counted from March as 0: April is 1 and gives (153 + 2) / 5 = 31, the
    // length of March.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 days make 400 years, and 719468 lie between 0000-03-01 and 1970-01-01. For 1970-01-01
    // the year is 1969, so era 4, year 369, day 306: 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

std::string utcText(int64_t seconds)
{
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division cuts toward zero, so a time before 1970 leaves a negative rest. Second -1 becomes
    // day -1 with rest 86399, which is 23:59:59 on the last day of 1969.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);
    // Takes the leap days out of the day count before dividing by 365; without that the last days
    // of a span would fall into the following year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // The way back from days to a month counted from March: 0 to 9 are March to December, 10 and
    // 11 are January and February, which belong to the next calendar year, hence the (m <= 2)
    // added to the year.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400 + (m <= 2);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02dZ", static_cast<long long>(y),
                  m, d, static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                  static_cast<int>(rest % 60));
    return buf;
}

// Takes the word only when all of it is a number that fits T: "12x", a leading space, a leading
// plus and an overflowing value all fail.
template <typename T>
bool number(std::string_view s, T& out)
{
    if (s.empty())
        return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool parseUtc(std::string_view s, int64_t& out)
{
    // 2026-12-18T10:14:18Z
    if (s.size() != 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':'
        || s[16] != ':' || s[19] != 'Z')
        return false;
    int64_t y = 0;
    unsigned mo = 0, d = 0, h = 0, mi = 0, se = 0;
    // Second 60 is let through for leap seconds and counts as the first second of the next minute.
    if (!number(s.substr(0, 4), y) || !number(s.substr(5, 2), mo) || !number(s.substr(8, 2), d)
        || !number(s.substr(11, 2), h) || !number(s.substr(14, 2), mi)
        || !number(s.substr(17, 2), se) || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23
        || mi > 59 || se > 60)
        return false;
    out = daysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + se;
    return true;
}

// The words are views into the line, so they last only as long as the text behind it. Two spaces
// in a row give an empty word, which shifts the count and lets the callers refuse the line; an
// empty line gives no words.
std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> w;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = std::min(line.find(' ', at), line.size());
        w.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return w;
}

template <size_t N>
std::optional<size_t> indexOf(const std::array<const char*, N>& names, std::string_view word)
{
    for (size_t i = 0; i < N; ++i)
        if (word == names[i])
            return i;
    return std::nullopt;
}

// No preset, or a number beyond the names, is written as "mixed", which parsePreset() reads back
// as no preset.
std::string presetWord(const std::optional<size_t>& preset)
{
    return preset && *preset < PresetNames.size() ? PresetNames[*preset] : Mixed;
}

// An empty `out` can mean "mixed" or an unknown word; only the result tells them apart.
bool parsePreset(std::string_view w, std::optional<size_t>& out)
{
    if (w == Mixed) {
        out.reset();
        return true;
    }
    out = indexOf(PresetNames, w);
    return out.has_value();
}

void appendNumber(std::string& out, int64_t v)
{
    // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
    // of room.
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
}

// "put AFTER BEFORE FIRST +STEP*N ...": one line per pair of values, the
// offsets ascending, equal steps run together. A Save sets one value into
// every record of a category, so a line per category and value before, with
// runs wherever records of a kind lie at equal distances, keeps the entry
// small even when all 65,535 records change.
void formatFields(std::string& out, const std::vector<FieldChange>& fields)
{
    // Ordered by the value after, then the value before, so the same set of fields gives the same
    // lines.
    std::map<std::pair<int32_t, int32_t>, std::vector<int64_t>> byValues;
    for (const FieldChange& f : fields)
        byValues[{f.after, f.before}].push_back(f.offset);
    for (auto& [values, offsets] : byValues) {
        std::sort(offsets.begin(), offsets.end());
        out += "put ";
        appendNumber(out, values.first);
        out += ' ';
        appendNumber(out, values.second);
        out += ' ';
        appendNumber(out, offsets[0]);
        // `i` is the first offset not yet written and `n` the length of the run starting there.
        // Offsets 100, 140, 180 and 200 changed from 0 to 5 give "put 5 0 100 +40*2 +20". Offsets
        // under one pair of values must differ, as parsePut() takes no step of zero.
        for (size_t i = 1; i < offsets.size();) {
            const int64_t step = offsets[i] - offsets[i - 1];
            size_t n = 1;
            while (i + n < offsets.size() && offsets[i + n] - offsets[i + n - 1] == step)
                ++n;
            out += " +";
            appendNumber(out, step);
            if (n > 1) {
                out += '*';
                appendNumber(out, static_cast<int64_t>(n));
            }
            i += n;
        }
        out += '\n';
    }
}

// The reverse of one line of formatFields(). `fields` gathers all the put lines of an entry, so
// the limit on its size below holds for the entry as a whole. After a failure it may hold part of
// the line; the caller then gives up the whole parse.
bool parsePut(const std::vector<std::string_view>& w, std::vector<FieldChange>& fields)
{
    int32_t after = 0, before = 0;
    int64_t at = 0;
    if (w.size() < 4 || !number(w[1], after) || !number(w[2], before) || !number(w[3], at)
        || at < 0)
        return false;
    fields.push_back({at, before, after});
    for (size_t i = 4; i < w.size(); ++i) {
        std::string_view s = w[i];
        if (s.size() < 2 || s[0] != '+')
            return false;
        s.remove_prefix(1);
        int64_t step = 0, n = 1;
        // Without a star the whole word is the step and `n` stays 1.
        const size_t star = s.find('*');
        if (!number(s.substr(0, star), step) || step <= 0
            || (star != std::string_view::npos && (!number(s.substr(star + 1), n) || n < 1)))
            return false;
        // No file has more fields than this; a larger run is not ours.
        if (n > int64_t(layout::MaxRecords) * 8 || fields.size() + size_t(n) > 4u << 20)
            return false;
        // From 100, "+40*2" gives 140 and 180: the start itself was added before the loop.
        for (int64_t k = 0; k < n; ++k) {
            at += step;
            fields.push_back({at, before, after});
        }
    }
    return true;
}

// Pending has no word of its own and would come out as "done", so formatEntry() leaves the mark
// out for such an entry.
std::string stateWord(EntryState s)
{
    return s == EntryState::PartlyMade ? "part" : "done";
}

std::string markLine(const char* word, uint64_t id)
{
    return std::string(word) + " " + std::to_string(id) + "\n";
}

std::string header(const std::string& file)
{
    return std::string(Magic) + std::to_string(HistoryFormat) + "\nfile " + file + "\n";
}

// The owner of the field at `offset` in the file's bytes, in words: a
// category's label, the impact flashes, or nothing past the records.
std::string ownerWords(std::span<const unsigned char> file, int64_t offset)
{
    const auto size = static_cast<int64_t>(file.size());
    if (offset < layout::HeaderSize || offset + 4 > size)
        return {};
    // Rounds down to the start of the record holding the offset, so any field of a record leads to
    // that record's code.
    const int64_t base =
        layout::HeaderSize + (offset - layout::HeaderSize) / layout::RecordSize * layout::RecordSize;
    const int32_t code = fieldAt(file.data() + base + layout::CodeOffset);
    // Asked before the categories, so a record with this pair of codes is named as a flash
    // whatever category its code may have.
    if (code == FlashCategoryCode && fieldAt(file.data() + base + layout::SubCodeOffset) == FlashSubCode)
        return text::ImpactFlashes;
    if (const auto i = categoryIndex(code))
        return Categories[*i].label;
    return "other";
}

// All four bytes of the field must lie in the file. This has to be asked before fieldAt() is used
// on an offset taken from an entry, since the data file may be shorter than when the entry was
// written.
bool fieldInside(const FieldChange& f, std::span<const unsigned char> file)
{
    return f.offset >= 0 && f.offset + 4 <= static_cast<int64_t>(file.size());
}

}  // namespace

// The bare file name is what remains after the directory part is cut off by its length. The
// settings folder goes in front as it is, with no separator added.
std::string historyPath(const platform::FileIdentity& identity, const std::string& settingsFolder)
{
    const std::string name = identity.path.substr(platform::directoryPart(identity.path).size());
    return settingsFolder + name + "." + identityNumber(identity) + HistorySuffix;
}

std::string formatEntry(const HistoryEntry& e)
{
    std::string body = "change " + std::to_string(e.id) + " " + utcText(e.when) + " "
                       + (e.from == ChangeFrom::Window ? "window" : "command-line") + " "
                       + KindNames[static_cast<size_t>(e.kind)];
    // read() expects six words for these two kinds and five for the others.
    if (e.kind == ChangeKind::Undo || e.kind == ChangeKind::Redo)
        body += " " + std::to_string(e.target);
    body += '\n';
    for (size_t i = 0; i < CategoryCount; ++i) {
        if (const auto& r = e.ranges[i])
            body += std::string("range ") + Categories[i].settingsKey + " "
                    + std::to_string(r->records) + " " + std::to_string(r->before) + " "
                    + std::to_string(r->after) + "\n";
    }
    if (e.flash)
        body += "flash " + std::to_string(e.flash->records) + " " + presetWord(e.flash->before)
                + " " + presetWord(e.flash->after) + "\n";
    // Comes before the put lines because read() refuses a put without it, and compares this count
    // with the fields the runs expand to.
    body += "fields " + std::to_string(e.fields.size()) + "\n";
    formatFields(body, e.fields);
    char crc[16];
    // Covers every byte from "change" to the newline before "end". The zeros in front matter:
    // read() wants exactly eight digits.
    std::snprintf(crc, sizeof crc, "%08x", crc32(body));
    body += "end " + std::to_string(e.id) + " " + crc + "\n";
    // The mark stands outside the checksum, so finish() can add it later without touching the
    // record.
    if (e.state != EntryState::Pending)
        body += markLine(stateWord(e.state).c_str(), e.id);
    return body;
}

// The data file's name goes into the header when one is written; when it is empty, read() takes it
// from the file's own "file" line.
History::History(std::string path, std::string dataFile)
    : path_(std::move(path)), fileLine_(std::move(dataFile))
{
    read();
}

// Fills local lists first and moves them to `entries_` only when the whole text has parsed.
// `validLength_` advances only past a whole line or record, so whatever torn tail follows is where
// the next append() begins.
void History::read()
{
    std::string text;
    if (platform::entryKind(path_) == platform::EntryKind::Missing
        || !platform::readWholeFile(path_, text))
        return;  // none yet; one that cannot be opened is found out on writing

    // Parses everything; false on anything this program would not write,
    // except a tail a killed run left (a record without its end, a line
    // without its newline), which only ends the history there.
    std::map<uint64_t, size_t> byId;  // index into `all`
    std::vector<HistoryEntry> all;
    // Runs parallel to `all`. Voided entries are flagged rather than erased, so the indexes in
    // `byId` stay right.
    std::vector<bool> voided;
    const std::string_view t(text);
    const auto parsed = [&]() -> bool {
        size_t at = 0;
        // Leaves `at` alone when no newline is left.
        auto nextLine = [&](std::string_view& line) {
            const size_t nl = t.find('\n', at);
            if (nl == std::string_view::npos)
                return false;  // the last line has no end: a torn tail
            line = t.substr(at, nl - at);
            at = nl + 1;
            return true;
        };
        std::string_view line;
        // Without a single whole line the text passes only as the beginning of a header: "corvtune
        // hi" or an empty file does, and `validLength_` stays 0 so that the next append() writes
        // the header anew. A whole first line with other words is refused.
        if (!nextLine(line) || line.substr(0, Magic.size()) != Magic)
            return at == 0 && t.size() < Magic.size() + 2
                   && Magic.substr(0, t.size()) == t.substr(0, Magic.size());
        int version = 0;
        if (!number(line.substr(Magic.size()), version))
            return false;
        // A newer format is not an error: nothing is read from the file, and it is neither moved
        // aside nor written to.
        if (version > HistoryFormat) {
            writable_ = false;
            return true;
        }
        if (version != HistoryFormat)
            return false;
        if (!nextLine(line))
            return true;  // killed while the first entry was written
        if (line.substr(0, 5) != "file ")
            return false;
        // A name given to the constructor wins over the one in the file.
        if (fileLine_.empty())
            fileLine_ = std::string(line.substr(5));
        validLength_ = at;
        while (at < t.size()) {
            const size_t start = at;
            if (!nextLine(line))
                return true;
            const auto w = words(line);
            if (w.size() == 2 && (w[0] == "done" || w[0] == "part" || w[0] == "void")) {
                uint64_t id = 0;
                if (!number(w[1], id))
                    return false;
                // A mark for an id that no record above it carries is passed over.
                if (const auto it = byId.find(id); it != byId.end()) {
                    HistoryEntry& e = all[it->second];
                    // A mark of made is final: a reader that settled the entry
                    // while its run still went on may have marked it void.
                    if (w[0] == "void" && e.state == EntryState::Pending)
                        voided[it->second] = true;
                    else if (w[0] != "void") {
                        // Also lifts an earlier void, so "void 7" followed by "done 7" leaves
                        // entry 7 made.
                        e.state = w[0] == "done" ? EntryState::Made : EntryState::PartlyMade;
                        voided[it->second] = false;
                    }
                }
                validLength_ = at;
                continue;
            }
            if (w.size() < 5 || w[0] != "change")
                return false;
            HistoryEntry e;
            const auto kind = indexOf(KindNames, w[4]);
            if (!number(w[1], e.id) || !parseUtc(w[2], e.when) || !kind
                || (w[3] != "window" && w[3] != "command-line"))
                return false;
            e.from = w[3] == "window" ? ChangeFrom::Window : ChangeFrom::CommandLine;
            e.kind = static_cast<ChangeKind>(*kind);
            const bool targeted = e.kind == ChangeKind::Undo || e.kind == ChangeKind::Redo;
            if (w.size() != (targeted ? 6u : 5u) || (targeted && !number(w[5], e.target)))
                return false;
            size_t declared = 0;
            bool counted = false;
            for (;;) {
                // The checksum ends where the "end" line begins, so that place is kept before the
                // line is read.
                const size_t lineStart = at;
                if (!nextLine(line))
                    return true;  // torn: the entry ends the history, unwritten
                const auto v = words(line);
                if (v.empty())
                    return false;
                if (v[0] == "end") {
                    uint32_t crc = 0;
                    // The id must be the same text as on the "change" line, so the end of one
                    // record cannot close another.
                    if (v.size() != 3 || v[1] != w[1] || v[2].size() != 8)
                        return false;
                    const auto [p, ec] =
                        std::from_chars(v[2].data(), v[2].data() + 8, crc, 16);
                    const bool intact = ec == std::errc() && p == v[2].data() + 8
                                        && crc == crc32(t.substr(start, lineStart - start));
                    // A wrong checksum on the file's last line only ends the history before this
                    // record. With more text behind it, the whole file counts as unreadable.
                    if (!intact)
                        return at == t.size();  // a torn last entry; else broken
                    break;
                }
                if (v[0] == "range" && v.size() == 5) {
                    size_t i = 0;
                    while (i < CategoryCount && v[1] != Categories[i].settingsKey)
                        ++i;
                    RangeMove r;
                    if (i == CategoryCount || !number(v[2], r.records) || !number(v[3], r.before)
                        || !number(v[4], r.after))
                        return false;
                    e.ranges[i] = r;
                } else if (v[0] == "flash" && v.size() == 4) {
                    FlashMove f;
                    if (!number(v[1], f.records) || !parsePreset(v[2], f.before)
                        || !parsePreset(v[3], f.after))
                        return false;
                    e.flash = f;
                } else if (v[0] == "fields" && v.size() == 2 && !counted) {
                    if (!number(v[1], declared))
                        return false;
                    counted = true;
                } else if (v[0] == "put" && counted) {
                    if (!parsePut(v, e.fields))
                        return false;
                } else {
                    return false;
                }
            }
            // Ids must be unique: marks find their record by id, and an undo or redo names its
            // target by it.
            if (!counted || e.fields.size() != declared || byId.count(e.id) != 0)
                return false;
            // The put lines are grouped by values, so across lines the offsets are not in order;
            // begin() keeps its entries sorted the same way.
            std::sort(e.fields.begin(), e.fields.end(),
                      [](const FieldChange& a, const FieldChange& b) { return a.offset < b.offset; });
            // Voided entries count too, so their ids are not given out again and no old mark can
            // hit a new record.
            nextId_ = std::max(nextId_, e.id + 1);
            byId[e.id] = all.size();
            all.push_back(std::move(e));
            voided.push_back(false);
            validLength_ = at;
        }
        return true;
    }();

    // Back to the state of an empty history. With `validLength_` at 0, the first append() after
    // the file has been moved away starts a new one with a header.
    if (!parsed) {
        entries_.clear();
        validLength_ = 0;
        nextId_ = 1;
        if (!writable_)
            return;
        const std::string aside = path_ + UnreadableSuffix;
        // Left where it is when it cannot be moved: no entry is then written
        // over it either.
        if (platform::moveAside(path_, aside))
            warning_ = text::historySetAside(aside);
        else
            writable_ = false;
        return;
    }
    // Counts voided and surplus entries as well, because finish() uses it to tell when the file
    // has grown enough to be rewritten.
    entriesInFile_ = all.size();
    for (size_t i = 0; i < all.size(); ++i)
        if (!voided[i])
            entries_.push_back(std::move(all[i]));
    // Keeps the newest. The older ones stay in the file until rewrite() leaves them out.
    if (entries_.size() > HistoryKept)
        entries_.erase(entries_.begin(),
                       entries_.begin() + static_cast<ptrdiff_t>(entries_.size() - HistoryKept));
}

// `validLength_` grows only after a successful write, so a failed one is written over by the next.
// A length of 0 means there is no sound header yet, and one is put in front.
bool History::append(const std::string& text, bool durable)
{
    if (!writable_)
        return false;
    std::string out = text;
    if (validLength_ == 0)
        out = header(fileLine_) + out;
    if (!platform::writeJournalTail(path_, validLength_, out, durable))
        return false;
    validLength_ += out.size();
    return true;
}

// Decides about entries whose run ended between begin() and finish(). For three fields changed
// from 0 to 5, a file holding 5, 5, 5 means made, 5, 5, 0 partly made, and 0, 0, 0 void. An entry
// without fields is void too.
void History::settle(std::span<const unsigned char> dataFile)
{
    std::string marks;
    std::vector<uint64_t> dropped;
    for (HistoryEntry& e : entries_) {
        if (e.state != EntryState::Pending)
            continue;
        const bool any = std::any_of(e.fields.begin(), e.fields.end(), [&](const FieldChange& f) {
            return fieldInside(f, dataFile) && fieldAt(dataFile.data() + f.offset) == f.after;
        });
        if (!any) {
            marks += markLine("void", e.id);
            dropped.push_back(e.id);
            continue;
        }
        e.state = holdsWhatItWrote(e, dataFile) ? EntryState::Made : EntryState::PartlyMade;
        marks += markLine(stateWord(e.state).c_str(), e.id);
    }
    // Erased only after the loop, which is still walking `entries_` while it collects the ids.
    std::erase_if(entries_, [&](const HistoryEntry& e) {
        return std::find(dropped.begin(), dropped.end(), e.id) != dropped.end();
    });
    // The result is not needed: marks that did not reach the file leave their entries pending
    // there, and the next run can settle them again.
    if (!marks.empty())
        append(marks, false);
}

// Fills in the id, the state and, if it is 0, the time in the caller's entry, and sorts its
// fields. The record is written durably while still pending, so that settle() has something to
// judge by if finish() never comes.
bool History::begin(HistoryEntry& entry)
{
    entry.id = nextId_;
    if (entry.when == 0)
        entry.when = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    entry.state = EntryState::Pending;
    std::sort(entry.fields.begin(), entry.fields.end(),
              [](const FieldChange& a, const FieldChange& b) { return a.offset < b.offset; });
    if (!append(formatEntry(entry), true))
        return false;
    // Reached only when the record is in the file; after a failure the id stays free and the list
    // unchanged.
    ++nextId_;
    ++entriesInFile_;
    entries_.push_back(entry);
    if (entries_.size() > HistoryKept)
        entries_.erase(entries_.begin());
    return true;
}

bool History::finish(uint64_t id, EntryState state)
{
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [id](const HistoryEntry& e) { return e.id == id; });
    if (it == entries_.end())
        return false;
    // Set before the mark is written, so this run goes on with the right state even if the write
    // fails.
    it->state = state;
    if (!append(markLine(stateWord(state).c_str(), id), false))
        return false;
    // The slack spares a rewrite at every change once the history is full: the file may grow by
    // that many entries before it is cut back to those kept.
    if (entriesInFile_ > HistoryKept + HistorySlack)
        return rewrite();
    return true;
}

// The header and the entries kept, each with its mark, in place of the file
// as a whole: a reader sees the old file or the new one.
bool History::rewrite()
{
    std::string out = header(fileLine_);
    for (const HistoryEntry& e : entries_)
        out += formatEntry(e);
    if (!platform::replaceFileContents(path_, out))
        return false;
    // Must follow the new file at once, or the next append() would start at a place measured in
    // the old one.
    validLength_ = out.size();
    entriesInFile_ = entries_.size();
    return true;
}

namespace {

// Undo and Redo in the manner of an editor's: a change goes on the stack
// of what Undo takes back and clears what Redo could; an undo moves its
// change to Redo's stack, a redo moves it back. Pending entries count as
// not yet made.
struct Stacks {
    // Pointers into the list given to stacksOf(), good only until that list changes.
    std::vector<const HistoryEntry*> undo, redo;
};

// Replays the entries in order. Changes 1 and 2, then undo 3 of change 2, leave 1 to undo and 3 to
// redo; redo 4 of entry 3 then leaves 1 and 4 to undo and nothing to redo. The stacks thus hold
// the undo and redo entries themselves, and the next undo targets 4, not 2.
Stacks stacksOf(const std::vector<HistoryEntry>& entries)
{
    Stacks s;
    for (const HistoryEntry& e : entries) {
        if (e.state == EntryState::Pending)
            continue;
        if (e.kind == ChangeKind::Undo) {
            // The target may be missing because older entries are trimmed; the top is then another
            // change and has to stay.
            if (!s.undo.empty() && s.undo.back()->id == e.target)
                s.undo.pop_back();
            s.redo.push_back(&e);
        } else if (e.kind == ChangeKind::Redo) {
            if (!s.redo.empty() && s.redo.back()->id == e.target)
                s.redo.pop_back();
            s.undo.push_back(&e);
        } else {
            s.undo.push_back(&e);
            s.redo.clear();
        }
    }
    return s;
}

}  // namespace

// Null when there is nothing to undo. The pointer leads into `entries_`, so it must not be kept
// across begin() or settle(), which add and remove entries.
const HistoryEntry* History::toUndo() const
{
    const Stacks s = stacksOf(entries_);
    return s.undo.empty() ? nullptr : s.undo.back();
}

// What comes back is the undo entry to be reversed, not the change it once took back.
const HistoryEntry* History::toRedo() const
{
    const Stacks s = stacksOf(entries_);
    return s.redo.empty() ? nullptr : s.redo.back();
}

const HistoryEntry* History::lastMade() const
{
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->state != EntryState::Pending)
            return &*it;
    return nullptr;
}

// A field outside the file makes it false; an entry without fields gives true. With `orBefore`,
// fields still at their old value pass as well.
bool holdsWhatItWrote(const HistoryEntry& entry, std::span<const unsigned char> dataFile,
                      bool orBefore)
{
    return std::all_of(entry.fields.begin(), entry.fields.end(), [&](const FieldChange& f) {
        if (!fieldInside(f, dataFile))
            return false;
        const int32_t now = fieldAt(dataFile.data() + f.offset);
        return now == f.after || (orBefore && now == f.before);
    });
}

// All or nothing: a single field that holds some other value throws before any change is handed
// out, so later edits are not overwritten. For a partly made entry the old value is accepted too,
// since that field may not have been reached.
std::vector<FieldChange> takeBack(const HistoryEntry& entry,
                                  std::span<const unsigned char> dataFile, bool redo)
{
    const bool partly = entry.state == EntryState::PartlyMade;
    std::vector<FieldChange> back;
    for (const FieldChange& f : entry.fields) {
        const bool inside = fieldInside(f, dataFile);
        const int32_t now = inside ? fieldAt(dataFile.data() + f.offset) : 0;
        if (!inside || (now != f.after && !(partly && now == f.before)))
            throw UserError(text::undoRefused(inside ? ownerWords(dataFile, f.offset) : "", redo));
        // Fields already at the old value need no write, so the result can be shorter than the
        // entry, even empty. A change from 0 to 5 comes back as one from 5 to 0.
        if (now != f.before)
            back.push_back({f.offset, f.after, f.before});
    }
    return back;
}

// Before and after trade places in the summary as they did in the fields, while the record counts
// are carried over from the entry. The target is what stacksOf() matches against the top of its
// stack; the id is left for begin() to give.
HistoryEntry takeBackEntry(const HistoryEntry& entry, std::vector<FieldChange> fields, bool redo)
{
    HistoryEntry e;
    e.kind = redo ? ChangeKind::Redo : ChangeKind::Undo;
    e.target = entry.id;
    for (size_t i = 0; i < CategoryCount; ++i)
        if (const auto& r = entry.ranges[i])
            e.ranges[i] = RangeMove{r->records, r->after, r->before};
    if (entry.flash)
        e.flash = FlashMove{entry.flash->records, entry.flash->after, entry.flash->before};
    e.fields = std::move(fields);
    return e;
}

}  // namespace cvt

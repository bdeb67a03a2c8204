// The history of changes: what Undo and Redo put back, byte for byte, when
// they refuse, what survives a kill, how long entries are kept, and what
// happens to a history that cannot be read.

#include "common/errors.h"
#include "objdata/commands.h"
#include "objdata/history.h"
#include "objdata/objdat.h"
#include "platform/fileio.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

namespace {

using cvt::ChangeKind;
using cvt::EntryState;
using cvt::FieldChange;
using cvt::History;
using cvt::HistoryEntry;
using cvt::test::Record;
using cvt::test::TempDir;

std::span<const unsigned char> bytesOf(const std::string& s)
{
    return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

// The 4-byte fields that differ between two images of one file.
std::vector<FieldChange> fieldsChanged(const std::string& before, const std::string& after)
{
    std::vector<FieldChange> fields;
    for (size_t at = 0; at + 4 <= before.size(); at += 4) {
        const int32_t b = cvt::test::fieldAt(before, at), a = cvt::test::fieldAt(after, at);
        if (a != b)
            fields.push_back({static_cast<int64_t>(at), b, a});
    }
    return fields;
}

void applyFields(std::string& bytes, const std::vector<FieldChange>& fields)
{
    for (const FieldChange& f : fields)
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<size_t>(f.offset) + i] =
                static_cast<char>((static_cast<uint32_t>(f.after) >> (8 * i)) & 0xFF);
}

// A file whose aircraft held three different ranges, with an ordinary
// explosion and two impact-flash records, one of them holding no preset.
const std::vector<Record> MixedRecords = {
    {3, 1, {1200, 2, 3, 4, 5}},     {3, 2, {5000, 2, 3, 4, 5}},
    {3, 3, {40000, 2, 3, 4, 5}},    {12, 3, {9000, 22, 33, 44, 55}},
    {12, 8, {299, 678, 1780, 5547, 21167}}, {4, 0, {7, 7, 7, 7, 7}},
    {12, 8, {1, 2, 3, 4, 5}},       {18, 0, {18000, 0, 0, 0, 0}},
};

constexpr cvt::RangeValues Ranges{12000, 6100, 7200, 8300, 9400, 9000, 13500, 18600};

class HistoryTest : public testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("objdat.dat.0123456789abcdef.history");

    // An entry for the change from `before` to `after`, written and marked
    // made as a command would.
    HistoryEntry record(History& h, const std::string& before, const std::string& after,
                        ChangeKind kind = ChangeKind::Save)
    {
        HistoryEntry e;
        e.kind = kind;
        e.fields = fieldsChanged(before, after);
        e.ranges[0] = cvt::RangeMove{3, 5000, 12000};
        EXPECT_TRUE(h.begin(e));
        EXPECT_TRUE(h.finish(e.id));
        e.state = EntryState::Made;
        return e;
    }

    // Undo (or Redo) as the commands do it: the fields taken back into the
    // image, and the entry that says so.
    void takeBackInto(History& h, std::string& bytes, bool redo)
    {
        const HistoryEntry* target = redo ? h.toRedo() : h.toUndo();
        ASSERT_NE(target, nullptr);
        auto fields = cvt::takeBack(*target, bytesOf(bytes), redo);
        applyFields(bytes, fields);
        HistoryEntry e = cvt::takeBackEntry(*target, std::move(fields), redo);
        ASSERT_TRUE(h.begin(e));
        ASSERT_TRUE(h.finish(e.id));
    }
};

TEST_F(HistoryTest, UndoAndRedoPutBackEveryByteThroughTheFileAfterEachKindOfChange)
{
    const std::string original = cvt::test::makeDataFile(MixedRecords);
    // Each kind of change the commands make, as the bytes it leaves.
    const std::string saved = cvt::test::walkSave(original, Ranges, 1).bytes;
    const std::string flashed = cvt::test::walkFlashOption(saved, 2).bytes;
    std::string set = flashed;
    applyFields(set, {{100 + 40, 12000, 33000}, {800 + 40, 18600, 1000}});

    {
        History h(path, "/games/objdat.dat");
        record(h, original, saved);
        record(h, saved, flashed, ChangeKind::Option);
        record(h, flashed, set, ChangeKind::Set);
    }
    // Every step through a fresh reading of the file, as separate runs would.
    std::string bytes = set;
    for (const std::string* expected : {&flashed, &saved, &original}) {
        History h(path);
        takeBackInto(h, bytes, false);
        ASSERT_EQ(bytes, *expected);
    }
    EXPECT_EQ(History(path).toUndo(), nullptr);
    for (const std::string* expected : {&saved, &flashed}) {
        History h(path);
        takeBackInto(h, bytes, true);
        ASSERT_EQ(bytes, *expected);
    }
    // A new change ends what Redo can reach; Undo then takes it back first.
    {
        History h(path);
        std::string other = bytes;
        applyFields(other, {{100 + 40, 1200, 2000}});
        record(h, bytes, other, ChangeKind::Restore);
        EXPECT_EQ(h.toRedo(), nullptr);
        takeBackInto(h, other, false);
        EXPECT_EQ(other, flashed);
        EXPECT_EQ(History(path).toUndo()->kind, ChangeKind::Redo);
    }
    EXPECT_EQ(cvt::test::readBytes(path).substr(0, 42),
              "corvtune history 1\nfile /games/objdat.dat\n");
}

TEST_F(HistoryTest, UndoIsRefusedWhenAFieldNoLongerHoldsWhatTheChangeWrote)
{
    const std::string original = cvt::test::makeDataFile(MixedRecords);
    const std::string saved = cvt::test::walkSave(original, Ranges, 1).bytes;
    History h(path);
    record(h, original, saved);

    struct Case {
        const char* name;
        FieldChange behindOurBack;
        const char* named;
    };
    const Case cases[] = {
        // The game's repair puts the old value back into one record.
        {"one aircraft repaired", {300 + 40, 12000, 5000}, "the Aircraft ranges"},
        {"a flash range edited", {500 + 48, 11, 12}, "the impact flashes"},
        {"fire set by another tool", {800 + 40, 18600, 20000}, "the Fire ranges"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = saved;
        applyFields(bytes, {c.behindOurBack});
        const std::string failure =
            cvt::test::failureOf([&] { cvt::takeBack(*h.toUndo(), bytesOf(bytes), false); });
        EXPECT_EQ(failure, std::string("Nothing was undone: ") + c.named
                               + " in the data file are not those the last change left there; "
                                 "the game or another program has changed the file since");
    }
    // A file cut short names no category.
    EXPECT_NE(cvt::test::failureOf([&] {
                  cvt::takeBack(*h.toUndo(), bytesOf(saved.substr(0, 500)), false);
              }).find("is shorter than when the last change was made"),
              std::string::npos);
}

TEST_F(HistoryTest, APendingEntryIsSettledFromTheDataFile)
{
    const std::string original = cvt::test::makeDataFile(MixedRecords);
    const std::string saved = cvt::test::walkSave(original, Ranges, 1).bytes;
    std::string half = original;
    const auto fields = fieldsChanged(original, saved);
    applyFields(half, {fields.begin(), fields.begin() + 2});

    struct Case {
        const char* name;
        const std::string* fileNow;
        std::optional<EntryState> settled;  // nothing: dropped
    };
    const Case cases[] = {
        {"killed before the first store", &original, std::nullopt},
        {"killed among the stores", &half, EntryState::PartlyMade},
        {"killed after the flush", &saved, EntryState::Made},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(path.c_str());
        {
            History h(path);
            record(h, original, original.substr(0, 100) + saved.substr(100, 100) + original.substr(200));
            HistoryEntry e;
            e.fields = fields;
            ASSERT_TRUE(h.begin(e));  // and the run ends here
        }
        {
            History h(path);
            ASSERT_EQ(h.entries().size(), 2u);
            EXPECT_EQ(h.entries().back().state, EntryState::Pending);
            EXPECT_EQ(h.toUndo(), &h.entries().front());  // not the pending one
            h.settle(bytesOf(*c.fileNow));
        }
        const History h(path);
        ASSERT_EQ(h.entries().size(), c.settled ? 2u : 1u);
        if (c.settled) {
            EXPECT_EQ(h.entries().back().state, *c.settled);
            // Undo of a change made in part takes back what it did make.
            std::string bytes = *c.fileNow;
            applyFields(bytes, cvt::takeBack(h.entries().back(), bytesOf(bytes), false));
            EXPECT_EQ(bytes, original);
        }
    }
}

TEST_F(HistoryTest, TheLastHundredChangesAreKeptAndTheFileStaysBounded)
{
    const std::string original = cvt::test::makeDataFile(MixedRecords);
    std::string bytes = original;
    size_t largest = 0;
    for (int32_t i = 1; i <= 260; ++i) {
        History h(path);
        std::string next = bytes;
        applyFields(next, {{100 + 40, cvt::test::fieldAt(bytes, 140), 1000 + i}});
        record(h, bytes, next);
        bytes = next;
        largest = std::max(largest, cvt::test::readBytes(path).size());
    }
    History h(path);
    ASSERT_EQ(h.entries().size(), cvt::HistoryKept);
    EXPECT_EQ(h.entries().front().id, 161u);
    EXPECT_EQ(h.entries().back().id, 260u);
    // Never much more than it keeps, however many changes were made.
    const size_t perEntry = cvt::test::readBytes(path).size() / cvt::HistoryKept;
    EXPECT_LE(largest, perEntry * (cvt::HistoryKept + cvt::HistorySlack + 2));
    // Each Undo is an entry too and pushes the oldest change out: Undo
    // after Undo meets the last change kept half way back.
    size_t undone = 0;
    while (h.toUndo()) {
        takeBackInto(h, bytes, false);
        ++undone;
    }
    EXPECT_EQ(undone, cvt::HistoryKept / 2);
    EXPECT_EQ(cvt::test::fieldAt(bytes, 140), 1000 + 210);
}

TEST_F(HistoryTest, AnUnreadableHistoryIsSetAsideAndATornTailIsDropped)
{
    const std::string original = cvt::test::makeDataFile(MixedRecords);
    const std::string saved = cvt::test::walkSave(original, Ranges, 0).bytes;
    {
        History h(path, "/games/objdat.dat");
        record(h, original, saved);
    }
    const std::string good = cvt::test::readBytes(path);
    HistoryEntry second;
    second.id = 2;
    second.when = 1800000000;
    second.fields = {{140, 1, 2}};
    const std::string entry2 = cvt::formatEntry(second);

    struct Case {
        const char* name;
        std::string text;
        bool setAside;
        size_t entries;  // read back (before the next change)
    };
    std::string flipped = good;
    flipped[flipped.find("put ") + 4] ^= 1;  // a digit changed by hand
    std::string unknownLine = good;
    unknownLine.insert(unknownLine.find("fields"), "colour blue\n");
    const Case cases[] = {
        {"not a history", "[settings]\r\nacmax=12000\r\n", true, 0},
        {"an older format", "corvtune history 0\nfile x\n", true, 0},
        {"an entry edited, another after it", flipped + entry2, true, 0},
        {"a line this program never writes", unknownLine, true, 0},
        {"killed in the middle of an entry", good + entry2.substr(0, entry2.size() / 2), false, 1},
        {"killed before the end line's newline", good + entry2.substr(0, entry2.size() - 1), false, 1},
        {"killed while the first entry was written", "corvtune history 1\n", false, 0},
        {"killed while the mark was written", good + entry2 + "do", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove((path + cvt::UnreadableSuffix).c_str());
        cvt::test::writeBytes(path, c.text);
        History h(path);
        EXPECT_EQ(h.entries().size(), c.entries);
        EXPECT_EQ(!h.warning().empty(), c.setAside);
        EXPECT_EQ(cvt::platform::fileExists(path + cvt::UnreadableSuffix), c.setAside);
        if (c.setAside) {
            EXPECT_EQ(cvt::test::readBytes(path + cvt::UnreadableSuffix), c.text);
        }
        // The next change is written after what was read, over any torn tail.
        record(h, original, saved);
        const History again(path);
        EXPECT_TRUE(again.warning().empty());
        EXPECT_EQ(again.entries().size(), c.entries + 1);
        EXPECT_EQ(again.entries().back().fields.size(), fieldsChanged(original, saved).size());
    }
}

TEST_F(HistoryTest, AHistoryOfALaterFormatIsLeftAlone)
{
    const std::string later = "corvtune history 2\nsomething new\n";
    cvt::test::writeBytes(path, later);
    History h(path);
    EXPECT_TRUE(h.entries().empty());
    EXPECT_TRUE(h.warning().empty());
    EXPECT_FALSE(h.writable());
    HistoryEntry e;
    e.fields = {{140, 1, 2}};
    EXPECT_FALSE(h.begin(e));
    EXPECT_EQ(cvt::test::readBytes(path), later);
}

TEST_F(HistoryTest, AChangeOfEveryRecordIsWrittenInFewLines)
{
    // Every aircraft of a full file, four different old ranges among them.
    std::vector<Record> records;
    for (uint32_t i = 0; i < cvt::layout::MaxRecords; ++i)
        records.push_back({i % 2 ? 3 : 9, 0, {int32_t(1000 + 1000 * (i % 4)), 0, 0, 0, 0}});
    const std::string before = cvt::test::makeDataFile(records);
    const std::string after = cvt::test::walkSave(before, Ranges, 0).bytes;
    HistoryEntry e;
    e.fields = fieldsChanged(before, after);
    ASSERT_EQ(e.fields.size(), size_t(cvt::layout::MaxRecords));
    const std::string text = cvt::formatEntry(e);
    EXPECT_LT(text.size(), 1000u);
    History h(path);
    ASSERT_TRUE(h.begin(e));
    EXPECT_EQ(History(path).entries().back().fields.size(), e.fields.size());
}

}  // namespace

// The copy of the game's own data file kept before its first change, and
// Restore: real files, byte for byte.

#include "common/errors.h"
#include "objdata/backup.h"
#include "objdata/commands.h"
#include "objdata/datafilelocation.h"
#include "objdata/remembered.h"
#include "objdata/startvalues.h"
#include "platform/datafile.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>

namespace {

using cvt::test::failureOf;
using cvt::test::fieldAt;
using cvt::test::makeDataFile;
using cvt::test::namesIn;
using cvt::test::readBytes;
using cvt::test::Record;
using cvt::test::TempDir;
using cvt::test::writeBytes;

constexpr cvt::RangeValues Ranges{12000, 6100, 7200, 8300, 9400, 9000, 13500, 18600};
constexpr cvt::RangeValues OtherRanges{20000, 21000, 22000, 23000, 24000, 25000, 26000, 27000};

// As a game ships it: each record of a category with its own ranges.
std::string stockFile()
{
    std::vector<Record> records;
    for (int32_t i = 0; i < 30; ++i)
        records.push_back({std::array{3, 6, 7, 8, 9, 12, 13, 18, 4}[i % 9], i % 4,
                           {1500 + 250 * i, 3000 + i, 4000 + i, 5000 + i, 6000 + i}});
    records.push_back({12, 8, {299, 678, 1780, 5547, 21167}});
    std::string bytes = makeDataFile(records);
    bytes.append("trailing bytes the walk never reads");  // no multiple of four
    return bytes;
}

// `bytes` with every aircraft record's range 1 at `feet`, as a Save of an
// earlier version would leave them.
std::string withAircraftAt(std::string bytes, int32_t feet)
{
    for (size_t i = 0; i < 30; i += 9)
        for (size_t b = 0; b < 4; ++b)
            bytes[100 + 100 * i + 40 + b] = static_cast<char>(static_cast<uint32_t>(feet) >> (8 * b));
    return bytes;
}

class Backup : public testing::Test {
protected:
    TempDir game;
    TempDir settingsDir;
    std::string data = game.file("objdat.dat");
    // Named after the file's canonical spelling, as every message names it.
    std::string backup = cvt::platform::fileIdentity(data).path + ".original";
    cvt::IniStore ini{settingsDir.file("cvtk.INI")};
    const std::string stock = stockFile();

    void SetUp() override { writeBytes(data, stock); }
};

TEST_F(Backup, FirstChangeKeepsTheStockBytesAndLaterOnesNeverReplaceThem)
{
    // A Save that changes nothing keeps nothing.
    const std::string unchanging = makeDataFile({{4, 0, {}}});
    writeBytes(data, unchanging);
    cvt::saveRanges(data, Ranges, 0, ini);
    EXPECT_EQ(namesIn(game.path()), std::vector<std::string>{"objdat.dat"});

    writeBytes(data, stock);
#ifndef _WIN32
    std::filesystem::permissions(data, std::filesystem::perms(0640));
#endif
    cvt::applyFlashOption(data, 1, ini);  // the option command changes the file first
    EXPECT_EQ(readBytes(backup), stock);
    cvt::saveRanges(data, Ranges, 0, ini);
    cvt::saveRanges(data, OtherRanges, 2, ini);
    EXPECT_EQ(readBytes(backup), stock);
    EXPECT_NE(readBytes(data), stock);
    // Nothing half-made is left, and the open dialog's "*dat.dat" passes the
    // copy by.
    EXPECT_EQ(namesIn(game.path()), (std::vector<std::string>{"objdat.dat", "objdat.dat.original"}));
    EXPECT_FALSE(std::string(backup).ends_with("dat.dat"));
#ifndef _WIN32
    EXPECT_EQ(std::filesystem::status(backup).permissions(), std::filesystem::perms(0640));
#endif
}

TEST_F(Backup, RestoreAfterSavesGivesBackTheStockBytesAndClearsTheRemembered)
{
    ini.writeString("settings", "startdir", data);
    cvt::saveRanges(data, Ranges, 1, ini);
    cvt::applyFlashOption(data, 0, ini);
    cvt::saveRanges(data, OtherRanges, 2, ini);

    cvt::restoreDataFile(data, ini);

    EXPECT_EQ(readBytes(data), stock);
    EXPECT_EQ(readBytes(backup), stock);
    // No value stays remembered; the location and the copy's origin do.
    for (const std::string& key : cvt::valueKeys())
        EXPECT_EQ(ini.readString("settings", key, "none"), "none") << key;
    EXPECT_EQ(ini.readString("settings", "startdir", ""), data);
    ASSERT_TRUE(cvt::findCopy(data, ini));
    EXPECT_EQ(cvt::findCopy(data, ini)->origin, cvt::CopyOrigin::GameOwn);
    // A second Restore finds nothing to change and still succeeds.
    cvt::restoreDataFile(data, ini);
    EXPECT_EQ(readBytes(data), stock);
}

// Restore stores a field only where the file differs from the copy: the
// words it stores are exactly those holding a changed byte.
TEST_F(Backup, RestoreStoresOnlyTheWordsThatDiffer)
{
    cvt::saveRanges(data, Ranges, 1, ini);
    const std::string changed = readBytes(data);

    std::vector<int64_t> expected;
    for (size_t at = 0; at + 4 <= stock.size(); at += 4)
        if (stock.compare(at, 4, changed, at, 4) != 0)
            expected.push_back(static_cast<int64_t>(at));
    ASSERT_GT(expected.size(), 10u);

    std::vector<int64_t> stored;
    cvt::platform::setFieldStoreHook([&](int64_t offset) { stored.push_back(offset); });
    cvt::restoreDataFile(data, ini);
    cvt::platform::setFieldStoreHook(nullptr);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(readBytes(data), stock);
}

TEST_F(Backup, RestoreRefusesWhatItCannotTrustAndChangesNothing)
{
    EXPECT_EQ(failureOf([&] { cvt::restoreDataFile(data, ini); }),
              "There is nothing to restore: no copy of " + data
                  + " has been kept, as this program has not changed it yet");

    EXPECT_FALSE(cvt::copyStillFits(data, ini));

    cvt::saveRanges(data, Ranges, 1, ini);
    EXPECT_TRUE(cvt::copyStillFits(data, ini));
    const std::string saved = readBytes(data);
    const std::string settingsText = readBytes(ini.fileName());
    const std::string doesNotFit = "The copy " + backup + " does not fit " + data
                                   + ": the game was patched or reinstalled since it was kept; "
                                     "nothing was changed";
    const auto withByte = [](std::string bytes, size_t at, char value) {
        bytes[at] = value;
        return bytes;
    };
    const struct {
        const char* what;
        std::function<void()> make;
        std::string text;
    } cases[] = {
        {"a patched game, one record longer",
         [&] { writeBytes(backup, stock + std::string(100, 'x')); }, doesNotFit},
        {"a shorter copy", [&] { writeBytes(backup, stock.substr(0, 100)); }, doesNotFit},
        // A patch of the same size: one byte the commands never write (a
        // record's sub-code, the header, range 2 of an ordinary record).
        {"a patched sub-code", [&] { writeBytes(backup, withByte(stock, 100 + 4, 7)); }, doesNotFit},
        {"a patched header", [&] { writeBytes(backup, withByte(stock, 3, 0x7f)); }, doesNotFit},
        {"a patched range 2", [&] { writeBytes(backup, withByte(stock, 100 + 44, 9)); }, doesNotFit},
        {"a folder in its place",
         [&] { std::filesystem::create_directory(cvt::test::fsPath(backup)); },
         "The copy to restore from, " + backup + ", is not a file; nothing was changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(cvt::test::fsPath(backup));
        c.make();
        EXPECT_FALSE(cvt::copyStillFits(data, ini));
        EXPECT_EQ(failureOf([&] { cvt::restoreDataFile(data, ini); }), c.text);
        EXPECT_EQ(readBytes(data), saved);
        EXPECT_EQ(readBytes(ini.fileName()), settingsText);
    }

    // The data file gone: the data file's own text, and the copy kept.
    std::filesystem::remove_all(cvt::test::fsPath(backup));
    writeBytes(backup, stock);
    std::filesystem::remove(cvt::test::fsPath(data));
    std::filesystem::create_directory(cvt::test::fsPath(data));
    EXPECT_EQ(failureOf([&] { cvt::restoreDataFile(data, ini); }), "File access denied");
    EXPECT_EQ(readBytes(backup), stock);
}

// What a copy holds decides Restore's question: the game's own values only
// when it was taken before this program first changed the file.
TEST_F(Backup, ACopyTakenAfterAChangeIsNamedAsFound)
{
    const std::string today = cvt::todaysDate();
    ASSERT_EQ(today.size(), 10u);
    const struct {
        const char* what;
        std::function<void()> before;  // the state the first copy is taken in
        cvt::CopyOrigin origin;
    } cases[] = {
        {"a first change", [] {}, cvt::CopyOrigin::GameOwn},
        // An earlier version saved values into this file and kept no copy:
        // the file holds them.
        {"upgrade: values remembered and in the file",
         [&] {
             writeBytes(ini.fileName(), "[settings]\r\nstartdir=" + data + "\r\nacmax=1234\r\n");
             writeBytes(data, withAircraftAt(stock, 1234));
         },
         cvt::CopyOrigin::AsFound},
        // The same, but the game was reinstalled since: the values are not
        // in the file, which is the game's own again.
        {"upgrade: values remembered, file reinstalled",
         [&] { writeBytes(ini.fileName(), "[settings]\r\nstartdir=" + data + "\r\nacmax=1234\r\n"); },
         cvt::CopyOrigin::GameOwn},
        // An earlier version saved values into another file: not this one's.
        {"upgrade: values of another file",
         [&] {
             writeBytes(ini.fileName(),
                        "[settings]\r\nstartdir=" + game.file("x/objdat.dat") + "\r\nacmax=1\r\n");
         },
         cvt::CopyOrigin::GameOwn},
        // A change went ahead without a copy, then the copy was kept later.
        {"a change without a copy",
         [&] {
             cvt::saveRanges(data, OtherRanges, 0, ini);
             std::filesystem::remove(cvt::test::fsPath(backup));
         },
         cvt::CopyOrigin::AsFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(data, stock);
        writeBytes(ini.fileName(), "");
        std::filesystem::remove(cvt::test::fsPath(backup));
        c.before();
        const std::string found = readBytes(data);

        const cvt::CommandResult result = cvt::saveRanges(data, Ranges, 1, ini);
        ASSERT_TRUE(result.copy);
        EXPECT_TRUE(result.copy->keptNow);
        EXPECT_EQ(result.copy->path, cvt::platform::fileIdentity(data).path + ".original");
        EXPECT_EQ(result.copy->origin, c.origin);
        EXPECT_EQ(readBytes(backup), found);  // byte-exact, whatever its origin
        const auto later = cvt::findCopy(data, ini);
        ASSERT_TRUE(later);
        EXPECT_EQ(later->origin, c.origin);
        EXPECT_FALSE(later->keptNow);
        EXPECT_EQ(cvt::describeCopy(*later), c.origin == cvt::CopyOrigin::GameOwn
                                                 ? "the game's own values"
                                                 : "the data file as found on " + today);
    }
    // A copy with no record (a run killed between keeping and recording
    // it): the game's own only while no change by this program is recorded;
    // the next change records what it is.
    const std::string number = cvt::identityNumber(cvt::platform::fileIdentity(data));
    writeBytes(ini.fileName(), "");
    EXPECT_EQ(cvt::findCopy(data, ini)->origin, cvt::CopyOrigin::GameOwn);
    cvt::saveRanges(data, OtherRanges, 0, ini);
    EXPECT_TRUE(ini.readString("settings", "copy." + number, "").starts_with("game #"));
    writeBytes(ini.fileName(), "[settings]\r\nchanged." + number + "=1\r\n");
    EXPECT_EQ(cvt::findCopy(data, ini)->origin, cvt::CopyOrigin::AsFound);
    EXPECT_EQ(cvt::findCopy(data, ini)->foundOn, today);
}

// The game patched since the copy was kept: Restore refuses; a new copy of
// the file as it is now replaces the old one, and Restore then puts back
// the patched file's values, never the old game's bytes.
TEST_F(Backup, ANewCopyAfterAPatchIsWhatRestorePutsBack)
{
    cvt::saveRanges(data, Ranges, 1, ini);
    std::string patched = stock;
    patched[100 + 44] = 0x33;  // a byte of the game's the commands never write
    writeBytes(data, patched);
    EXPECT_NE(failureOf([&] { cvt::restoreDataFile(data, ini); }).find("does not fit"),
              std::string::npos);
    EXPECT_EQ(readBytes(data), patched);

    const cvt::CopyInfo copy = cvt::keepNewCopy(data, ini);
    EXPECT_EQ(copy.path, cvt::findCopy(data, ini)->path);
    EXPECT_EQ(readBytes(copy.path), patched);
    // This program had changed the file: the new copy is not the game's own.
    EXPECT_EQ(copy.origin, cvt::CopyOrigin::AsFound);
    EXPECT_EQ(cvt::findCopy(data, ini)->origin, cvt::CopyOrigin::AsFound);

    cvt::saveRanges(data, OtherRanges, 0, ini);
    cvt::restoreDataFile(data, ini);
    EXPECT_EQ(readBytes(data), patched);
}

// set names what it changes: one category on a file of mixed values
// changes only that category's records and key; the impact flashes and the
// other keys stay as they are, and a set that changes no byte keeps no copy.
TEST_F(Backup, SetChangesOnlyWhatItNames)
{
    const std::string mixed = makeDataFile({{3, 0, {1500}}, {3, 1, {2500}}, {6, 0, {3000}},
                                            {12, 3, {4000}}, {12, 8, {5, 10, 15, 20, 25}},
                                            {18, 0, {700}}});
    writeBytes(data, mixed);
    const std::string number = cvt::identityNumber(cvt::platform::fileIdentity(data));
    writeBytes(ini.fileName(), "[settings]\r\nvaluesof=" + number + "\r\nvehmax=3000\r\nflash=2\r\n");

    cvt::ValuesToSet values;
    values.ranges[0] = 12000;
    const cvt::CommandResult result = cvt::setValues(data, values, ini);
    const std::string after = readBytes(data);
    std::string expected = mixed;
    for (size_t base : {100u, 200u})
        for (int i = 0; i < 4; ++i)
            expected[base + 40 + i] = "\xE0\x2E\0\0"[i];  // 12000
    EXPECT_EQ(after, expected);
    EXPECT_EQ(result.fieldsStored, 2u);
    ASSERT_TRUE(result.ranges[0]);
    EXPECT_EQ(result.ranges[0]->records, 2u);
    EXPECT_EQ(result.ranges[0]->before, 2500);
    EXPECT_EQ(result.ranges[0]->after, 12000);
    EXPECT_FALSE(result.ranges[1]);
    EXPECT_FALSE(result.flash);
    EXPECT_EQ(ini.readString("settings", "acmax", ""), "12000");
    EXPECT_EQ(ini.readString("settings", "vehmax", ""), "3000");
    EXPECT_EQ(ini.readString("settings", "flash", ""), "2");

    // Already so: nothing written, no copy taken for it.
    std::filesystem::remove(cvt::test::fsPath(backup));
    std::vector<int64_t> stored;
    cvt::platform::setFieldStoreHook([&](int64_t offset) { stored.push_back(offset); });
    const cvt::CommandResult again = cvt::setValues(data, values, ini);
    cvt::platform::setFieldStoreHook(nullptr);
    EXPECT_TRUE(stored.empty());
    EXPECT_FALSE(again.copy);
    EXPECT_FALSE(std::filesystem::exists(cvt::test::fsPath(backup)));

    // Nothing named is no command at all.
    EXPECT_NE(failureOf([&] { cvt::setValues(data, {}, ini); }), "(no failure)");
}

// The game updates its file (bytes outside the fields change): the old copy
// is no copy of it any more. The next change keeps the file as it is then
// as the new copy, named for what it is, says so, and Restore gives back the
// updated game's file. A dry run tells the same and does nothing.
TEST_F(Backup, AnUpdateOfTheGameRenewsTheCopyBeforeTheNextChange)
{
    cvt::saveRanges(data, Ranges, 1, ini);
    std::string updated = stock;
    updated[100 + 44] = 0x33;  // a byte of the game's the commands never write
    writeBytes(data, updated);
    EXPECT_FALSE(cvt::copyStillFits(data, ini));

    const std::string settingsBefore = readBytes(ini.fileName());
    const cvt::CommandResult planned = cvt::saveRanges(data, OtherRanges, 0, ini, {.dryRun = true});
    ASSERT_TRUE(planned.copy);
    EXPECT_TRUE(planned.copyPending);
    EXPECT_TRUE(planned.copyRenewed);
    EXPECT_EQ(readBytes(backup), stock);
    EXPECT_EQ(readBytes(data), updated);
    EXPECT_EQ(readBytes(ini.fileName()), settingsBefore);

    const cvt::CommandResult result = cvt::saveRanges(data, OtherRanges, 0, ini);
    ASSERT_TRUE(result.copy);
    EXPECT_TRUE(result.copyRenewed);
    EXPECT_TRUE(result.copy->keptNow);
    EXPECT_EQ(result.copy->path, backup);
    EXPECT_EQ(readBytes(backup), updated);
    EXPECT_EQ(cvt::describeCopy(*cvt::findCopy(data, ini)),
              "the data file as found on " + cvt::todaysDate() + ", after the game changed it");
    EXPECT_TRUE(cvt::copyStillFits(data, ini));

    cvt::restoreDataFile(data, ini);
    EXPECT_EQ(readBytes(data), updated);
}

// Only a copy is taken for one: a folder, an empty file or a file of another
// size at the copy's name is left as it is, the copy goes to the settings
// folder, and Restore puts that one back.
TEST_F(Backup, NothingButACopyIsTakenForOne)
{
    const std::string inSettings = cvt::backupPlaces(data, ini.folder()).inSettings;
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a folder", [&] { std::filesystem::create_directory(cvt::test::fsPath(backup)); }},
        {"an empty file", [&] { writeBytes(backup, ""); }},
        {"a file of another size", [&] { writeBytes(backup, stock + "more"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(cvt::test::fsPath(backup));
        std::filesystem::remove_all(cvt::test::fsPath(inSettings));
        writeBytes(ini.fileName(), "");
        writeBytes(data, stock);
        c.make();
        const bool isFile = std::filesystem::is_regular_file(cvt::test::fsPath(backup));
        const std::string thing = isFile ? readBytes(backup) : std::string();

        const cvt::CommandResult result = cvt::saveRanges(data, Ranges, 1, ini);
        ASSERT_TRUE(result.copy);
        EXPECT_EQ(result.copy->path, inSettings);
        EXPECT_EQ(readBytes(inSettings), stock);
        EXPECT_EQ(std::filesystem::is_regular_file(cvt::test::fsPath(backup)), isFile);
        if (isFile) {
            EXPECT_EQ(readBytes(backup), thing);
        }
        cvt::restoreDataFile(data, ini);
        EXPECT_EQ(readBytes(data), stock);
    }
}

// What the records say of a copy stays true: a change that stores nothing
// is no change by this program; keep-copy of a file its copy already holds
// changes nothing; a keep-copy that cannot record the new copy leaves the
// old copy and its record as they were; and keep-copy only reads the data
// file, so a read-only one can be kept.
TEST_F(Backup, OriginsStayTrue)
{
    const std::string number = cvt::identityNumber(cvt::platform::fileIdentity(data));
    writeBytes(data, withAircraftAt(stock, 5000));
    cvt::setValues(data, {.ranges = {5000}, .option = {}}, ini);  // nothing to store
    EXPECT_EQ(ini.readString("settings", "changed." + number, ""), "");
    EXPECT_EQ(cvt::setValues(data, {.ranges = {6000}, .option = {}}, ini).copy->origin, cvt::CopyOrigin::GameOwn);

    cvt::restoreDataFile(data, ini);
    const std::string settingsText = readBytes(ini.fileName());
    const cvt::CopyInfo same = cvt::keepNewCopy(data, ini);
    EXPECT_FALSE(same.keptNow);
    EXPECT_EQ(same.origin, cvt::CopyOrigin::GameOwn);
    EXPECT_EQ(readBytes(ini.fileName()), settingsText);

    struct RefusingSettings : cvt::IniStore {
        using IniStore::IniStore;
        void update(const std::string&, std::span<const cvt::StringKey>,
                    std::span<const std::string>) const override
        {
            throw cvt::UserError("Unable to write to " + fileName());
        }
    } refusing{ini.fileName()};
    std::string patched = readBytes(data);
    patched[100 + 44] = 0x33;
    writeBytes(data, patched);
    const std::string copyBefore = readBytes(backup);
    EXPECT_EQ(failureOf([&] { cvt::keepNewCopy(data, refusing); }),
              "Unable to write to " + ini.fileName());
    EXPECT_EQ(readBytes(backup), copyBefore);
    EXPECT_EQ(readBytes(ini.fileName()), settingsText);

    std::filesystem::permissions(cvt::test::fsPath(data), std::filesystem::perms::owner_read
                                                             | std::filesystem::perms::group_read
                                                             | std::filesystem::perms::others_read);
    const cvt::CopyInfo kept = cvt::keepNewCopy(data, ini);
    std::filesystem::permissions(cvt::test::fsPath(data), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    EXPECT_TRUE(kept.keptNow);
    EXPECT_EQ(readBytes(kept.path), patched);
    EXPECT_EQ(cvt::findCopy(data, ini)->path, kept.path);
}

// Values an older version saved (no record of whose they are) stay with the
// file the remembered pick names when another file is picked.
TEST_F(Backup, OlderValuesStayWithTheFileTheyWereSavedFor)
{
    TempDir other;
    const std::string second = other.file("objdat.dat");
    writeBytes(second, stock);
    writeBytes(ini.fileName(),
               "[settings]\r\nstartdir=" + data + "\r\nacmax=12000\r\nsmkmax=39000\r\n");
    ASSERT_TRUE(cvt::chooseDataFile(ini, [&] { return std::optional<std::string>(second); }));
    EXPECT_FALSE(cvt::savedValues(second, ini).ranges[0]);
    EXPECT_EQ(cvt::savedValues(data, ini).ranges[0], 12000);
}

TEST(BackupPlaces, BesideTheFileOrInTheSettingsFolderUnderANameOfItsOwn)
{
    const auto a = cvt::backupPlaces("/games/one/objdat.dat", "/home/p/.config/corvtune/");
    const auto b = cvt::backupPlaces("/games/two/objdat.dat", "/home/p/.config/corvtune/");
    EXPECT_EQ(a.beside, cvt::platform::fileIdentity("/games/one/objdat.dat").path + ".original");
    EXPECT_TRUE(a.inSettings.starts_with("/home/p/.config/corvtune/objdat.dat."));
    EXPECT_TRUE(a.inSettings.ends_with(".original"));
    EXPECT_NE(a.inSettings, b.inSettings);
    EXPECT_EQ(a.inSettings, cvt::backupPlaces("/games/one/objdat.dat", "/home/p/.config/corvtune/").inSettings);
    EXPECT_EQ(cvt::backupPlaces("/games/one/objdat.dat", "").inSettings, "");
}

}  // namespace

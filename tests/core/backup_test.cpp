// The copy of the game's own data file kept before its first change, and
// Restore: real files, byte for byte.

#include "common/errors.h"
#include "objdata/backup.h"
#include "objdata/commands.h"
#include "platform/datafile.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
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

class Backup : public testing::Test {
protected:
    TempDir game;
    TempDir settingsDir;
    std::string data = game.file("objdat.dat");
    std::string backup = data + ".original";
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
    // Only the location stays remembered.
    EXPECT_EQ(readBytes(ini.fileName()), "[settings]\r\nstartdir=" + data + "\r\n");
    // A second Restore finds nothing to change and still succeeds.
    cvt::restoreDataFile(data, ini);
    EXPECT_EQ(readBytes(data), stock);
}

// Restore stores a field only where the file differs from the copy: the
// words it stores are exactly those holding a changed byte, the last one
// ending at the file's end.
TEST_F(Backup, RestoreStoresOnlyTheWordsThatDiffer)
{
    cvt::saveRanges(data, Ranges, 1, ini);
    std::string changed = readBytes(data);
    changed[changed.size() - 1] ^= 0x55;  // in the trailing bytes, no multiple of four
    writeBytes(data, changed);

    std::vector<int64_t> expected;
    for (size_t at = 0; at + 4 <= stock.size(); at += 4)
        if (stock.compare(at, 4, changed, at, 4) != 0)
            expected.push_back(static_cast<int64_t>(at));
    expected.push_back(static_cast<int64_t>(stock.size() - 4));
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

    cvt::saveRanges(data, Ranges, 1, ini);
    const std::string saved = readBytes(data);
    const std::string settingsText = readBytes(ini.fileName());
    const struct {
        const char* what;
        std::function<void()> make;
        std::string text;
    } cases[] = {
        {"a patched game, one record longer",
         [&] { writeBytes(backup, stock + std::string(100, 'x')); },
         "The copy " + backup + " is not the size of " + data
             + " (the game was probably patched or reinstalled); nothing was changed"},
        {"a shorter copy", [&] { writeBytes(backup, stock.substr(0, 100)); },
         "The copy " + backup + " is not the size of " + data
             + " (the game was probably patched or reinstalled); nothing was changed"},
        {"a folder in its place",
         [&] { std::filesystem::create_directory(cvt::test::fsPath(backup)); },
         "The copy to restore from, " + backup + ", is not a file; nothing was changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(cvt::test::fsPath(backup));
        c.make();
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

TEST(BackupPlaces, BesideTheFileOrInTheSettingsFolderUnderANameOfItsOwn)
{
    const auto a = cvt::backupPlaces("/games/one/objdat.dat", "/home/p/.config/corvtune/");
    const auto b = cvt::backupPlaces("/games/two/objdat.dat", "/home/p/.config/corvtune/");
    EXPECT_EQ(a.beside, "/games/one/objdat.dat.original");
    EXPECT_TRUE(a.inSettings.starts_with("/home/p/.config/corvtune/objdat.dat."));
    EXPECT_TRUE(a.inSettings.ends_with(".original"));
    EXPECT_NE(a.inSettings, b.inSettings);
    EXPECT_EQ(a.inSettings, cvt::backupPlaces("/games/one/objdat.dat", "/home/p/.config/corvtune/").inSettings);
    EXPECT_EQ(cvt::backupPlaces("/games/one/objdat.dat", "").inSettings, "");
}

}  // namespace
